#pragma once
// The camera of the QR scanner (`QrCamera` in QML): a capture session on one video input, its frames shown
// in the given video output and, a few per second at most, turned into grey images and decoded on a thread
// of its own. A missing video input is reported as `noVideoInput`, a camera error as `failed` (either once
// the loop runs again, never from inside start()). Starts when QML completes it (or on start()), stops when
// destroyed. Its signals come on the GUI thread. Built into the plugin of the QML module Tallyvane.Camera
// (CameraPlugin), the one part of the program that links Qt Multimedia.

#include "core/views/qr_scanner/IQrFrameDecoder.h"

#include <QtQml/qqmlregistration.h>
#include <QCamera>
#include <QCameraDevice>
#include <QElapsedTimer>
#include <QMediaCaptureSession>
#include <QObject>
#include <QQmlParserStatus>
#include <QThreadPool>
#include <QVideoSink>

#include <chrono>
#include <memory>

class QVideoFrame;

namespace tallyvane::ui {

struct QrCameraSessionOptions {
    // Frames arriving sooner after the last decoded one are only shown.
    std::chrono::milliseconds minFrameInterval{250};
};

class QrCameraSession : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCamera)
    Q_INTERFACES(QQmlParserStatus)
    // A VideoOutput item to show the frames in; none: frames are only decoded.
    Q_PROPERTY(QObject* videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
    // Followed only while the camera says it has a torch.
    Q_PROPERTY(bool torchOn READ torchOn WRITE setTorchOn NOTIFY torchOnChanged)

public:
    using Options = QrCameraSessionOptions;

    // The video input and the decoder the host provided (QrScannerParts), the input found by its id.
    explicit QrCameraSession(QObject* parent = nullptr);
    // A null device is a machine without a video input.
    QrCameraSession(const QCameraDevice& device, std::unique_ptr<views::qr_scanner::IQrFrameDecoder> decoder,
                    Options options = {}, QObject* parent = nullptr);
    ~QrCameraSession() override;

    QObject* videoOutput() const { return m_videoOutput; }
    void setVideoOutput(QObject* output);
    bool torchOn() const { return m_torchOn; }
    void setTorchOn(bool on);

    void start();
    // Where the frames it decodes arrive (the video output's, or its own); none before start().
    QVideoSink* videoSink() const { return m_session.videoSink(); }

    void classBegin() override {}
    void componentComplete() override { start(); }

Q_SIGNALS:
    void videoOutputChanged();
    void torchOnChanged();
    void decoded(const QString& text);
    void failed(const QString& errorText);
    void noVideoInput();

private:
    void onFrame(const QVideoFrame& frame);
    void applyTorch();
    void reportFailure(const QString& errorText);

    const QCameraDevice m_device;
    const Options m_options;
    std::unique_ptr<views::qr_scanner::IQrFrameDecoder> m_decoder;
    QMediaCaptureSession m_session;
    QVideoSink m_ownSink;
    std::unique_ptr<QCamera> m_camera;
    QObject* m_videoOutput = nullptr;
    bool m_torchOn = false;
    bool m_started = false;
    // GUI thread only: a frame is being decoded, and when the last one was taken.
    bool m_decoding = false;
    QElapsedTimer m_lastFrame;
    // Last: waited for first, while the decoder it uses still exists.
    QThreadPool m_pool;
};

}  // namespace tallyvane::ui

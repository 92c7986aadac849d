#include "ui/camera/QrCameraSession.h"

#include "ui/bridge/QrScannerParts.h"

#include <QImage>
#include <QMediaDevices>
#include <QMetaObject>
#include <QVideoFrame>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::ui {

namespace {

// The device a video input id of the QR scanner's parts names: an empty id is the default input; no id, or
// one that no device has (any more), is no video input.
QCameraDevice videoInputDevice(const std::optional<QByteArray>& id) {
    if (!id) return {};
    if (id->isEmpty()) return QMediaDevices::defaultVideoInput();
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (device.id() == *id) return device;
    return {};
}

}  // namespace

QrCameraSession::QrCameraSession(QObject* parent)
    : QrCameraSession(videoInputDevice(qrScannerParts().videoInput()), qrScannerParts().makeDecoder(), {},
                      parent) {}

QrCameraSession::QrCameraSession(const QCameraDevice& device,
                                 std::unique_ptr<views::qr_scanner::IQrFrameDecoder> decoder, Options options,
                                 QObject* parent)
    : QObject(parent), m_device(device), m_options(options), m_decoder(std::move(decoder)) {
    // One decode at a time: the decoder is not shared between threads, and older frames are worth nothing.
    m_pool.setMaxThreadCount(1);
}

QrCameraSession::~QrCameraSession() {
    if (QVideoSink* sink = m_session.videoSink()) disconnect(sink, nullptr, this, nullptr);
    if (m_camera) m_camera->stop();
    m_pool.waitForDone();
}

void QrCameraSession::setVideoOutput(QObject* output) {
    if (output == m_videoOutput) return;
    m_videoOutput = output;
    Q_EMIT videoOutputChanged();
}

void QrCameraSession::setTorchOn(bool on) {
    if (on == m_torchOn) return;
    m_torchOn = on;
    applyTorch();
    Q_EMIT torchOnChanged();
}

void QrCameraSession::start() {
    if (m_started) return;
    m_started = true;
    if (m_videoOutput)
        m_session.setVideoOutput(m_videoOutput);
    else
        m_session.setVideoSink(&m_ownSink);
    if (QVideoSink* sink = m_session.videoSink())
        connect(sink, &QVideoSink::videoFrameChanged, this, &QrCameraSession::onFrame);
    if (m_device.isNull()) {
        // Queued like a failure: whoever hears it may take the camera down.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT noVideoInput(); }, Qt::QueuedConnection);
        return;
    }

    m_camera = std::make_unique<QCamera>(m_device);
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString& errorString) {
                reportFailure(errorString.isEmpty() ? QStringLiteral("camera error") : errorString);
            });
    m_session.setCamera(m_camera.get());
    applyTorch();
    m_camera->start();
}

void QrCameraSession::applyTorch() {
    if (!m_camera) return;
    const auto mode = m_torchOn ? QCamera::TorchOn : QCamera::TorchOff;
    if (m_camera->isTorchModeSupported(mode)) m_camera->setTorchMode(mode);
}

void QrCameraSession::reportFailure(const QString& errorText) {
    // Queued: the failure takes the camera down, which must not happen inside its own start or signal.
    QMetaObject::invokeMethod(
        this, [this, errorText] { Q_EMIT failed(errorText); }, Qt::QueuedConnection);
}

void QrCameraSession::onFrame(const QVideoFrame& frame) {
    if (m_decoding || !frame.isValid()) return;
    if (m_lastFrame.isValid() && m_lastFrame.elapsed() < m_options.minFrameInterval.count()) return;
    QImage image = frame.toImage();
    if (image.isNull()) return;
    m_lastFrame.restart();
    m_decoding = true;
    m_pool.start([this, image = std::move(image)] {
        std::vector<std::string> texts = decodeQrImage(*m_decoder, image);
        QMetaObject::invokeMethod(
            this,
            [this, texts = std::move(texts)] {
                m_decoding = false;
                for (const std::string& text : texts) Q_EMIT decoded(QString::fromStdString(text));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace tallyvane::ui

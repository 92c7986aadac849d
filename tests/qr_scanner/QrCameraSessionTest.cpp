// The QR scanner's camera session, driven directly: the frames a camera delivers, decoded off the GUI
// thread at most a few per second, and the failure path of a machine without a video input. The session is
// linked here on its own; the app reaches it through the QML module Tallyvane.Camera (CameraModuleTest).

#include "core/views/qr_scanner/QrScannerModel.h"
#include "platform/linux/ZxingQrFrameDecoder.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/qr_scanner/QrCodePicture.h"
#include "tests/qr_scanner/RecordingCrashReporter.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/ui/GuiApp.h"
#include "ui/camera/QrCameraSession.h"

#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tallyvane::ui {
namespace {

using views::qr_scanner::QrScannerModel;

// ZXing, watched: how often it was asked and on which thread.
class WatchedDecoder final : public views::qr_scanner::IQrFrameDecoder {
public:
    struct Seen {
        std::mutex mutex;
        int calls = 0;
        std::thread::id thread;
    };

    explicit WatchedDecoder(std::shared_ptr<Seen> seen) : m_seen(std::move(seen)) {}

    std::vector<std::string> decode(const views::qr_scanner::QrFrame& frame) override {
        {
            std::lock_guard lock(m_seen->mutex);
            ++m_seen->calls;
            m_seen->thread = std::this_thread::get_id();
        }
        return m_zxing.decode(frame);
    }

private:
    std::shared_ptr<Seen> m_seen;
    platform::linux::ZxingQrFrameDecoder m_zxing;
};

// A camera frame as a webcam delivers one: 32-bit BGRX in mapped memory.
QVideoFrame videoFrameOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(QVideoFrameFormat(rgb.size(), QVideoFrameFormat::Format_BGRX8888));
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), rgb.constScanLine(y),
                    static_cast<std::size_t>(rgb.width()) * 4);
    frame.unmap();
    return frame;
}

TEST(QrCameraSessionTest, FramesAreDecodedOffTheGuiThreadAndFramesInBetweenOnlyShown) {
    guiApp();
    fixtures::TempFolder folder;
    const std::string configuration = R"({"serviceName":"zorv-hall","password":"s3cret"})";
    const QVideoFrame first = videoFrameOf(testing::qrCodePicture(folder, configuration, 6));
    const QVideoFrame second = videoFrameOf(testing::qrCodePicture(folder, "{}", 6));
    auto seen = std::make_shared<WatchedDecoder::Seen>();
    QStringList decoded;
    {
        QrCameraSession session(QCameraDevice{}, std::make_unique<WatchedDecoder>(seen),
                                {.minFrameInterval = std::chrono::hours(1)});
        QObject::connect(&session, &QrCameraSession::decoded, [&](const QString& text) { decoded << text; });
        session.start();
        ASSERT_TRUE(session.videoSink());

        session.videoSink()->setVideoFrame(first);
        ASSERT_TRUE(processUntil([&] { return !decoded.isEmpty(); }));
        EXPECT_EQ(decoded, QStringList{QString::fromStdString(configuration)});
        {
            std::lock_guard lock(seen->mutex);
            EXPECT_NE(seen->thread, std::this_thread::get_id());
        }
        // Sooner than the interval after the last decoded one.
        session.videoSink()->setVideoFrame(second);
    }
    // The session waits for its decoding thread as it goes.
    EXPECT_EQ(seen->calls, 1);
    EXPECT_EQ(decoded.size(), 1);
}

// A desktop without a camera is no failure: nothing reported, the image choice shown instead.
TEST(QrCameraSessionTest, WithoutAVideoInputTheImageChoiceIsShownAndNothingReported) {
    guiApp();
    testing::RecordingLogSink log;
    testing::RecordingCrashReporter reporter;
    std::vector<std::string> failures;
    bool noCamera = false;
    QrScannerModel model(reporter, {.onFailure = [&](const std::string& text) { failures.push_back(text); }});
    QrCameraSession session(QCameraDevice{}, std::make_unique<platform::linux::ZxingQrFrameDecoder>());
    QObject::connect(&session, &QrCameraSession::failed,
                     [&](const QString& error) { model.onScanFailure(error.toStdString()); });
    QObject::connect(&session, &QrCameraSession::noVideoInput, [&] {
        noCamera = true;
        model.onNoCamera();
    });

    session.start();
    EXPECT_FALSE(noCamera) << "told from the loop, not from inside start()";
    ASSERT_TRUE(processUntil([&] { return noCamera; }));

    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(model.state().panel(), views::qr_scanner::QrScannerPanel::NoCamera);
    EXPECT_TRUE(reporter.events.empty());
    EXPECT_TRUE(log.messages(utility::LogLevel::ERROR).empty());
}

}  // namespace
}  // namespace tallyvane::ui

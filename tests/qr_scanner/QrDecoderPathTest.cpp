#include "core/views/qr_scanner/QrScannerModel.h"
#include "platform/linux/ZxingCalls.h"
#include "platform/linux/ZxingQrFrameDecoder.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/qr_scanner/RecordingCrashReporter.h"
#include "tests/support/RecordingLogSink.h"
#include "tests/support/Subprocess.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/QrCameraSession.h"

#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tallyvane::ui {
namespace {

using views::qr_scanner::QrScannerModel;

// What the camera sees: the code as qrencode drew it, or placed into a larger camera-sized picture.
enum class Shot { AsDrawn, Rotated, SmallInAFrame };

struct Case {
    std::string name;
    std::string text;
    Shot shot;
    // qrencode's pixels per module.
    int moduleSize;
    // What the model calls back with the decoded texts.
    std::vector<std::string> callbacks;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

QImage onWhite(QSize size, const QImage& code, const QTransform& transform) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.setTransform(transform, true);
    painter.drawImage(QPointF(-code.width() / 2.0, -code.height() / 2.0), code);
    return frame;
}

QImage shoot(const QImage& code, Shot shot) {
    switch (shot) {
        case Shot::AsDrawn:
            return code;
        case Shot::Rotated:
            return onWhite(code.size() * 2, code, QTransform().rotate(30));
        case Shot::SmallInAFrame:
            return onWhite({640, 480}, code, {});
    }
    return code;
}

QImage encode(const fixtures::TempFolder& folder, const std::string& text, int moduleSize) {
    const auto png = folder.path() / "code.png";
    const int status = testing::runProgram(
        {TALLYVANE_QRENCODE, "-o", png.string(), "-s", std::to_string(moduleSize), "-m", "4", "--", text});
    EXPECT_EQ(status, 0) << "qrencode";
    QImage image(QString::fromStdString(png.string()));
    EXPECT_FALSE(image.isNull()) << "the PNG loads";
    return image;
}

// QR codes made at test time by qrencode, taken the way the camera's frames are (grey, then ZXing), and
// handed to the scanner's model as the camera hands its texts.
class QrDecoderPathTest : public ::testing::TestWithParam<Case> {
protected:
    QGuiApplication& app = guiApp();
    fixtures::TempFolder folder;
};

TEST_P(QrDecoderPathTest, DecodedTextReachesTheModel) {
    const Case& c = GetParam();
    const QImage frame = shoot(encode(folder, c.text, c.moduleSize), c.shot);
    // The decoder the program makes: ZXing's, from the module the program opens for it.
    auto decoder = platform::linux::makeZxingQrFrameDecoder();
    const std::vector<std::string> texts = QrCameraSession::decodeImage(*decoder, frame);
    ASSERT_EQ(texts, std::vector<std::string>{c.text}) << frame.width() << "x" << frame.height();

    testing::RecordingCrashReporter reporter;
    std::vector<std::string> calls;
    QrScannerModel model(reporter,
                         {.onDismiss = [&] { calls.push_back("dismiss"); },
                          .onFinished = [&](const std::string& text) { calls.push_back("finished:" + text); },
                          .onFailure = [&](const std::string& text) { calls.push_back("failure:" + text); }});
    // The camera reports a code that stays in view again and again.
    for (int frameCount = 0; frameCount < 3; ++frameCount)
        for (const std::string& text : texts) model.onScanResult(text);
    EXPECT_EQ(calls, c.callbacks);
}

const std::string kConfiguration = R"({"serviceName":"zorv-hall","password":"s3cret","name":"Hall"})";
const std::string kManual = R"({"accessCode":"AB12CD"})";

INSTANTIATE_TEST_SUITE_P(
    Codes, QrDecoderPathTest,
    ::testing::Values(
        Case{"Configuration", kConfiguration, Shot::AsDrawn, 6, {"dismiss", "finished:" + kConfiguration}},
        Case{"WebAddressIgnored", "https://example.com/menu?table=4", Shot::AsDrawn, 6, {}},
        Case{"EmptyObject", "{}", Shot::AsDrawn, 6, {"dismiss", "finished:{}"}},
        Case{"ManualCodeJson", kManual, Shot::AsDrawn, 6, {"dismiss", "finished:" + kManual}},
        Case{"Rotated", kConfiguration, Shot::Rotated, 6, {"dismiss", "finished:" + kConfiguration}},
        Case{"SmallInACameraFrame",
             kConfiguration,
             Shot::SmallInAFrame,
             2,
             {"dismiss", "finished:" + kConfiguration}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(QrDecoderPathBlankTest, AFrameWithoutACodeGivesNothing) {
    guiApp();
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::lightGray);
    platform::linux::ZxingQrFrameDecoder decoder;
    EXPECT_TRUE(QrCameraSession::decodeImage(decoder, blank).empty());
}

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
    const QVideoFrame first = videoFrameOf(encode(folder, configuration, 6));
    const QVideoFrame second = videoFrameOf(encode(folder, "{}", 6));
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

TEST(QrCameraSessionTest, WithoutAVideoInputTheFailurePathIsTaken) {
    guiApp();
    testing::RecordingLogSink log;
    testing::RecordingCrashReporter reporter;
    std::vector<std::string> failures;
    QrScannerModel model(reporter, {.onFailure = [&](const std::string& text) { failures.push_back(text); }});
    QrCameraSession session(QCameraDevice{}, std::make_unique<platform::linux::ZxingQrFrameDecoder>());
    QObject::connect(&session, &QrCameraSession::failed,
                     [&](const QString& error) { model.onScanFailure(error.toStdString()); });

    session.start();
    EXPECT_TRUE(failures.empty()) << "reported from the loop, not from inside start()";
    ASSERT_TRUE(processUntil([&] { return !failures.empty(); }));

    EXPECT_EQ(failures, std::vector<std::string>{"no video input"});
    EXPECT_EQ(model.state().panel(), views::qr_scanner::QrScannerPanel::Failed);
    EXPECT_EQ(reporter.events.size(), 1U);
    EXPECT_TRUE(log.has(utility::LogLevel::ERROR, "QR Scanner native error: no video input"));
}

}  // namespace
}  // namespace tallyvane::ui

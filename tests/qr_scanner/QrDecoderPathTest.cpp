#include "core/views/qr_scanner/QrScannerModel.h"
#include "platform/linux/ZxingQrFrameDecoder.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/qr_scanner/QrCodePicture.h"
#include "tests/qr_scanner/RecordingCrashReporter.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/QrScannerParts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <functional>
#include <memory>
#include <string>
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

// QR codes made at test time by qrencode, taken the way the camera's frames are (grey, then ZXing), and
// handed to the scanner's model as the camera hands its texts.
class QrDecoderPathTest : public ::testing::TestWithParam<Case> {
protected:
    QGuiApplication& app = guiApp();
    fixtures::TempFolder folder;
};

TEST_P(QrDecoderPathTest, DecodedTextReachesTheModel) {
    const Case& c = GetParam();
    const QImage frame = shoot(testing::qrCodePicture(folder, c.text, c.moduleSize), c.shot);
    // The decoder the program makes: ZXing's.
    platform::linux::ZxingQrFrameDecoder decoder;
    const std::vector<std::string> texts = decodeQrImage(decoder, frame);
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
    EXPECT_TRUE(decodeQrImage(decoder, blank).empty());
}

}  // namespace
}  // namespace tallyvane::ui

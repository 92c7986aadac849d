// The QR scanner's camera is the QML module Tallyvane.Camera, a plugin the engine opens on the first import:
// a file importing it makes a `QrCamera` through the import path the app sets up, and that camera works
// from the scanner's parts this program provided (the plugin calls the program's own code).

#include "core/resources/ResourceRoot.h"
#include "core/resources/Resources.h"
#include "core/views/Navigator.h"
#include "core/views/qr_scanner/IQrFrameDecoder.h"
#include "tests/qr_scanner/RecordingCrashReporter.h"
#include "tests/ui/GuiApp.h"
#include "ui/bridge/QrScannerParts.h"
#include "ui/shell/AppShell.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvane::ui {
namespace {

// What the scanner overlay does: import the module and make its camera.
const QByteArray kCameraFile = "import QtQuick\nimport Tallyvane.Camera\nQrCamera {}\n";

// The engine the file loads in: the app's own, or one a test or benchmark makes and prepares as the app does.
enum class Engine { Shell, Prepared };

struct Case {
    std::string name;
    Engine engine;
    std::optional<QByteArray> videoInput;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class CountedDecoder final : public views::qr_scanner::IQrFrameDecoder {
public:
    std::vector<std::string> decode(const views::qr_scanner::QrFrame&) override { return {}; }
};

// Whether a library whose path ends in `suffix` is mapped into this process.
bool mapped(const std::string& suffix) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.size() >= suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}

class CameraModuleTest : public ::testing::TestWithParam<Case> {
protected:
    QGuiApplication& app = guiApp();
    resources::Resources resources{resources::locateResourceRoot(), "en_US.UTF-8"};
    views::Navigator navigator{{}, nullptr};
    AppShell shell{navigator, resources};
    testing::RecordingCrashReporter reporter;
    int decodersMade = 0;

    CameraModuleTest() {
        provideQrScannerParts({.crashReporter = &reporter,
                               .makeDecoder =
                                   [this] {
                                       ++decodersMade;
                                       return std::make_unique<CountedDecoder>();
                                   },
                               .videoInput = [input = GetParam().videoInput] { return input; }});
    }
    ~CameraModuleTest() override { provideQrScannerParts({}); }
};

TEST_P(CameraModuleTest, AFileImportingTheModuleMakesAQrCameraFromTheProgramsParts) {
    const Case& c = GetParam();
    QQmlEngine own;
    AppShell::prepareEngine(own);
    QQmlEngine& engine = c.engine == Engine::Shell ? shell.engine() : own;

    QQmlComponent component(&engine);
    component.setData(kCameraFile, QUrl());
    std::unique_ptr<QObject> camera(component.create());
    ASSERT_TRUE(camera) << component.errorString().toStdString();
    QSignalSpy failed(camera.get(), SIGNAL(failed(QString)));
    QSignalSpy noVideoInput(camera.get(), SIGNAL(noVideoInput()));

    EXPECT_STREQ(camera->metaObject()->className(), "tallyvane::ui::QrCameraSession");
    EXPECT_TRUE(mapped("/Tallyvane/Camera/libtallyvane_camera.so"))
        << "the camera came from the module's plugin";
    EXPECT_EQ(decodersMade, 1) << "the plugin asked this program's parts, not a copy of its own";
    ASSERT_TRUE(processUntil([&] { return noVideoInput.count() > 0; }));
    EXPECT_EQ(noVideoInput.count(), 1);
    EXPECT_EQ(failed.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, CameraModuleTest,
    ::testing::Values(Case{"ShellEngineMachineWithoutACamera", Engine::Shell, std::nullopt},
                      Case{"PreparedEngineMachineWithoutACamera", Engine::Prepared, std::nullopt},
                      Case{"ShellEngineCameraIdNoDeviceHas", Engine::Shell,
                           QByteArray("/dev/no-such-camera")}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace tallyvane::ui

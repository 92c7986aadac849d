// The process entry point: reports what this build is and where it keeps its data, then opens the app's
// window on the navigator's start screen (with --print-configuration it stops after the report). A broken
// information file is reported by key and file, and the program stops with status 2.

#include "core/config/AppVersion.h"
#include "core/config/BuildConfiguration.h"
#include "core/config/BuildConstants.h"
#include "core/config/PlatformValues.h"
#include "core/resources/Resources.h"
#include "core/utility/ConsoleLogSink.h"
#include "core/utility/Log.h"
#include "core/views/Navigator.h"
#include "core/views/onboarding/OnboardingViewModel.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/shell/AppShell.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace tallyvane;
using namespace tallyvane::config;

std::filesystem::path dataFolder() {
    if (const char* overridden = std::getenv("TALLYVANE_DATA_DIR"); overridden && *overridden)
        return overridden;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tallyvane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local/share/tallyvane";
}

constexpr int kConfigurationError = 2;
constexpr int kWindowError = 3;

// The view models that exist so far; the other screens have none yet.
std::shared_ptr<views::ViewModelWithLifecycle> makeViewModel(const views::Route& route) {
    if (std::holds_alternative<views::OnboardingView>(route))
        return std::make_shared<views::onboarding::OnboardingViewModel>(ui::guiExecutor());
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string appName;
    try {
        const PlatformValues& values = platformValues();
        const DeploymentValues& deployment = deploymentValues();
        appName = getAppName();
        std::cout << appName << " " << getAppVersion() << "\n"
                  << "environment: " << getEnvironment() << "\n"
                  << "platform: " << toString(values.platform) << " " << values.iOSVersion << "\n"
                  << "device: " << getDeviceName() << "\n"
                  << "cloud host: " << deployment.GRPC_HOST << "\n"
                  << "information file: " << BuildConfiguration::instance().file().string() << "\n"
                  << "data folder: " << dataFolder().string() << std::endl;
    } catch (const BuildConfiguration::BuildConfigurationError& error) {
        std::cerr << "Configuration error: " << error.describe() << "\n";
        return kConfigurationError;
    } catch (const BuildConfiguration::UnreadableFile& error) {
        std::cerr << "Configuration error: " << error.what() << "\n";
        return kConfigurationError;
    }

    if (argc > 1 && std::string_view(argv[1]) == "--print-configuration") return EXIT_SUCCESS;

    utility::Log::addSink(std::make_shared<utility::ConsoleLogSink>());
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(appName));

    views::Navigator navigator(&makeViewModel, nullptr);
    ui::AppShell shell(navigator, resources::Resources::current());
    if (!shell.load()) {
        std::cerr << "The window could not be opened.\n";
        return kWindowError;
    }
    return QGuiApplication::exec();
}

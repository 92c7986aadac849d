// The process entry point: reports what this build is and where it keeps its data (with
// --print-configuration it stops after the report), hands the core its Linux parts, runs the core's start-up,
// starts the composition root and opens the app's window on the navigator's start screen (its permission
// flows over the root's permission queries), reporting whether a VPN is up at start and each time the window
// comes back. A broken information file, or a data folder that cannot be known, is reported and the program
// stops with status 2.

#include "core/config/AppVersion.h"
#include "core/config/BuildConfiguration.h"
#include "core/config/BuildConstants.h"
#include "core/config/PlatformValues.h"
#include "core/entry/EntryPoints.h"
#include "core/entry/ProcessServices.h"
#include "core/entry/VpnReport.h"
#include "core/views/Navigator.h"
#include "host/LinuxPlatformParts.h"
#include "platform/linux/AppDirectories.h"
#include "platform/linux/VpnInterfaces.h"
#include "platform/linux/ZxingQrFrameDecoder.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/PermissionFlows.h"
#include "ui/bridge/QrScannerParts.h"
#include "ui/shell/AppShell.h"

#include <QGuiApplication>
#include <QWindow>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace tallyvane;
using namespace tallyvane::config;

constexpr int kConfigurationError = 2;
constexpr int kWindowError = 3;
constexpr int kStartupError = 4;

// A write to a closed socket must never end the process. Only async-signal-safe calls here: the number is
// written by hand, with one write(2).
void onBrokenPipe(int signal) {
    char line[] = "SIGPIPE received: 00\n";
    line[18] = static_cast<char>('0' + signal / 10 % 10);
    line[19] = static_cast<char>('0' + signal % 10);
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, sizeof line - 1);
}

void installBrokenPipeHandler() {
    struct sigaction action {};
    action.sa_handler = &onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dataFolder;
    try {
        dataFolder = platform::linux::dataDirectory();
    } catch (const std::runtime_error& error) {
        std::cerr << "Configuration error: " << error.what() << "\n";
        return kConfigurationError;
    }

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
                  << "data folder: " << dataFolder.string() << std::endl;
    } catch (const BuildConfiguration::BuildConfigurationError& error) {
        std::cerr << "Configuration error: " << error.describe() << "\n";
        return kConfigurationError;
    } catch (const BuildConfiguration::UnreadableFile& error) {
        std::cerr << "Configuration error: " << error.what() << "\n";
        return kConfigurationError;
    }

    if (argc > 1 && std::string_view(argv[1]) == "--print-configuration") return EXIT_SUCCESS;

    std::clog << "AppDelegate launched" << std::endl;
    installBrokenPipeHandler();
    try {
        entry::provideHostParts(host::linuxHostParts());
        entry::setup();
    } catch (const BuildConfiguration::BuildConfigurationError& error) {
        std::cerr << "Configuration error: " << error.describe() << "\n";
        return kConfigurationError;
    } catch (const std::exception& error) {
        std::cerr << "Start-up failed: " << error.what() << "\n";
        return kStartupError;
    }

    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(appName));

    ui::provideQrScannerParts({.crashReporter = &entry::processServices().crashReporter, .makeDecoder = [] {
                                   return std::make_unique<platform::linux::ZxingQrFrameDecoder>();
                               }});

    di::CompositionRoot& root =
        entry::initKoin([](di::CompositionRoot::Settings& settings) { settings.main = ui::guiExecutor(); });

    int status = EXIT_SUCCESS;
    {
        views::Navigator navigator([&root](const views::Route& route) { return root.viewModelFor(route); },
                                   &entry::processServices().analyticsTracker);
        // Before the shell: its window may still report a visibility change while it goes.
        entry::VpnReport vpnReport(&platform::linux::isVPNConnected, &entry::onVPNStatusChanged);
        ui::AppShell shell(navigator, root.resources(), root.frameViewModel());
        platform::ButtonActions& buttons = root.buttonActions();
        shell.permissionFlows().setSources({.main = root.settings().main,
                                            .camera = &root.cameraPermission(),
                                            .notifications = &root.notificationPermission(),
                                            .localNetwork = root.localNetworkPermission(),
                                            .openAppSettings = [&buttons] { buttons.openAppSettings(); }});
        if (!shell.load()) {
            std::cerr << "The window could not be opened.\n";
            status = kWindowError;
        } else {
            vpnReport.onStart();
            QObject::connect(
                shell.window(), &QWindow::visibilityChanged, [&vpnReport](QWindow::Visibility shown) {
                    vpnReport.setHostResumed(shown != QWindow::Hidden && shown != QWindow::Minimized);
                });
            status = QGuiApplication::exec();
        }
    }
    // The services stay for the life of the process; their I/O work stops here, before the process's
    // static objects go.
    entry::processServices().io.stop();
    return status;
}

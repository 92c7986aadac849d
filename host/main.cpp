// The process entry point: reports what this build is and where it keeps its data (with
// --print-configuration it stops after the report), hands the core its Linux parts, then launches: the launch
// line, the broken-pipe guard, the core's start-up, the composition root, the battery reader and analytics.
// The window shows the navigator's screens under the root's rules and tabs, with the permission flows over
// the root's permission queries; the root view model, the screens
// and the VPN report follow the window (hidden or minimised pauses them). A broken information file, or a
// data folder that cannot be known, is reported and the program stops with status 2.

#include "core/config/AppVersion.h"
#include "core/config/BuildConfiguration.h"
#include "core/config/BuildConstants.h"
#include "core/config/PlatformValues.h"
#include "core/entry/EntryPoints.h"
#include "core/entry/ProcessServices.h"
#include "core/entry/VpnReport.h"
#include "core/utility/Log.h"
#include "core/views/Navigator.h"
#include "core/views/permissions/PermissionFlows.h"
#include "core/views/root/RootModel.h"
#include "host/FirstFrameReport.h"
#include "host/Launch.h"
#include "host/LinuxPlatformParts.h"
#include "platform/linux/AppDirectories.h"
#include "platform/linux/VpnInterfaces.h"
#include "platform/linux/ZxingQrFrameDecoder.h"
#include "ui/bridge/GuiExecutor.h"
#include "ui/bridge/HomeMenuAdapter.h"
#include "ui/bridge/PermissionFlows.h"
#include "ui/bridge/QrScannerParts.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/FontFiles.h"
#include "ui/shell/SceneGraphBackend.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace tallyvane;
using namespace tallyvane::config;

constexpr int kConfigurationError = 2;
constexpr int kWindowError = 3;
constexpr int kStartupError = 4;
// How long the way out waits for the robot server's link to send what it holds and close.
constexpr std::chrono::milliseconds kLinkCloseLimit{3000};

bool isShown(QWindow::Visibility visibility) {
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized;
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

    // The application object first: the main executor posts into its loop.
    ui::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(appName));
    // A stop asked by the session or a service manager (SIGTERM) or at the terminal (SIGINT) ends the loop
    // as closing the window does, so everything below runs as on any other exit.
    std::unique_ptr<QSocketNotifier> quitSignals;
    if (const int quitPipe = host::installQuitSignalHandlers(); quitPipe >= 0) {
        quitSignals = std::make_unique<QSocketNotifier>(quitPipe, QSocketNotifier::Read);
        QObject::connect(quitSignals.get(), &QSocketNotifier::activated, [quitPipe] {
            char numbers[16];
            while (::read(quitPipe, numbers, sizeof numbers) > 0) {
            }
            QCoreApplication::quit();
        });
    }
    // Reading the fonts takes several milliseconds: it runs beside the start-up below. Started only now: it
    // reads environment variables, and the process's last changes to them are made above.
    std::jthread fonts = ui::readFontsInBackground();

    di::CompositionRoot* started = nullptr;
    try {
        entry::provideHostParts(host::linuxHostParts());
        host::launch({
            .log = [](std::string_view line) { std::clog << line << std::endl; },
            .installBrokenPipeHandler = &host::installBrokenPipeHandler,
            .setup = [] { entry::setup(); },
            .initKoin =
                [&started] {
                    started = &entry::initKoin(
                        [](di::CompositionRoot::Settings& settings) { settings.main = ui::guiExecutor(); });
                },
            .startBatteryReader = [&started] { started->frameViewModel(); },
            .draw =
                [] {
                    std::random_device device;
                    return std::uniform_real_distribution<double>(0.0, 1.0)(device);
                },
            .setUpAnalytics =
                [](bool keepSessionReplay) {
                    // Nothing is captured or sent: the choice is only kept for this process's log.
                    utility::Log::i(std::string("Product analytics set up, session replay ") +
                                    (keepSessionReplay ? "kept" : "stopped"));
                },
        });
    } catch (const BuildConfiguration::BuildConfigurationError& error) {
        std::cerr << "Configuration error: " << error.describe() << "\n";
        return kConfigurationError;
    } catch (const std::exception& error) {
        std::cerr << "Start-up failed: " << error.what() << "\n";
        return kStartupError;
    }
    di::CompositionRoot& root = *started;
    // Before the shell makes its window; after the start-up above, so the choice reaches the log.
    ui::chooseSceneGraphBackend();
    ui::provideQrScannerParts({.crashReporter = &entry::processServices().crashReporter, .makeDecoder = [] {
                                   return std::make_unique<platform::linux::ZxingQrFrameDecoder>();
                               }});

    // The saved connection decides the first screen: with one the app opens on its first tab, never on the
    // onboarding for a moment.
    const models::UserSettings saved = entry::loadUserSettings();

    int status = EXIT_SUCCESS;
    {
        views::Navigator navigator(
            [&root](const views::Route& route) { return root.viewModelFor(route); },
            &entry::processServices().analyticsTracker, &views::Navigator::steadyNow,
            views::root::RootModel::startRoute(saved.currentRobotServerConnectionConfig));
        std::shared_ptr<views::app::AppViewModel> appViewModel = root.appViewModel();
        views::root::RootModel rootModel(navigator, appViewModel->state(), root.appState(), root.resources(),
                                         ui::guiExecutor());
        // On Linux the local network needs no permission: a request is granted at once.
        views::permissions::LocalNetworkPermission localNetwork(
            ui::guiExecutor(), appViewModel->requestedLocalNetworkPermission(),
            views::permissions::localNetworkPermissionFlow(), {});
        ui::HomeMenuAdapter::setServices(ui::HomeMenuAdapter::Services{
            &root.appState(), &root.utilityService(), &root.resources(),
            [&navigator](const views::Route& route) { navigator.navigateToScreen(route); },
            root.settings().io});
        // Before the shell: its window may still report a visibility change while it goes.
        entry::VpnReport vpnReport(&platform::linux::isVPNConnected, &entry::onVPNStatusChanged);
        ui::AppShell shell(navigator, root.resources(), root.frameViewModel(), &rootModel);
        platform::ButtonActions& buttons = root.buttonActions();
        shell.permissionFlows().setSources({.main = root.settings().main,
                                            .camera = &root.cameraPermission(),
                                            .notifications = &root.notificationPermission(),
                                            .localNetwork = root.localNetworkPermission(),
                                            .openSettings =
                                                [&buttons](ui::PermissionFlowAdapter::Kind kind) {
                                                    if (kind == ui::PermissionFlowAdapter::Kind::Notification)
                                                        buttons.openNotificationSettings();
                                                    else
                                                        buttons.openAppSettings();
                                                },
                                            // The camera's access is the device files' own: no desktop
                                            // page changes it.
                                            .offersSettings =
                                                [&buttons](ui::PermissionFlowAdapter::Kind kind) {
                                                    if (kind == ui::PermissionFlowAdapter::Kind::Notification)
                                                        return buttons.canOpenNotificationSettings();
                                                    return buttons.canOpenAppSettings();
                                                }});
        if (!shell.load()) {
            std::cerr << "The window could not be opened.\n";
            status = kWindowError;
        } else {
            if (host::quitsAfterFirstFrame()) host::quitAfterFirstFrame(*shell.window());
            vpnReport.onStart();
            bool resumed = false;
            auto follow = [&](QWindow::Visibility visibility) {
                const bool shown = isShown(visibility);
                vpnReport.setHostResumed(shown);
                if (shown == resumed) return;
                resumed = shown;
                if (shown) {
                    appViewModel->onResume();
                    localNetwork.onResume();
                } else {
                    appViewModel->onPause();
                    localNetwork.onPause();
                }
            };
            follow(shell.window()->visibility());
            const auto following = QObject::connect(shell.window(), &QWindow::visibilityChanged, follow);
            status = QGuiApplication::exec();
            QObject::disconnect(following);
        }
        ui::HomeMenuAdapter::setServices(std::nullopt);
        appViewModel->clear();
    }
    // However the loop ended (the window closed, SIGTERM, SIGINT), the robot server sees a normal close
    // after the last message, not a link cut off with the process.
    entry::closeRobotLink(kLinkCloseLimit);
    // The services stay for the life of the process; their I/O work stops here, before the process's
    // static objects go.
    entry::processServices().io.stop();
    return status;
}

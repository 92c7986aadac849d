/*
 * Supplies the core with Linux implementations as a set of makers, not as finished objects:
 * filling the tables constructs none of them, and each is built when its maker is called. A maker
 * returns a unique_ptr to the core's interface, so the caller owns the object and the concrete
 * Linux type stays known to this file alone. linuxHostParts() wraps the table from
 * linuxPlatformParts() and adds what the core needs outside the composition root.
 */
#include "host/LinuxPlatformParts.h"

#include "core/utility/SystemClock.h"
#include "platform/linux/ApertiumTranslator.h"
#include "platform/linux/AppDirectories.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "platform/linux/CupsPrinterDriver.h"
#include "platform/linux/DbusLocalNotifier.h"
#include "platform/linux/DbusNotificationPermission.h"
#include "platform/linux/DebugReorderHapticFeedback.h"
#include "platform/linux/DesktopSettingsPages.h"
#include "platform/linux/DevVideoCameraPermission.h"
#include "platform/linux/LocalRemoteConfig.h"
#include "platform/linux/Locale.h"
#include "platform/linux/NetlinkNetworkMonitor.h"
#include "platform/linux/NoPushTokenProvider.h"
#include "platform/linux/SysfsBatteryReader.h"
#include "platform/linux/UPowerBatteryReader.h"
#include "platform/linux/XdgUrlOpener.h"

namespace tallyvane::host {

// Captures nothing, so the table may be copied or kept for any length of time; what a part depends
// on comes in through its maker's parameters or from the process-wide clock.
di::CompositionRoot::PlatformParts linuxPlatformParts() {
    // Designated initializers must follow the order in which the members are declared in
    // PlatformParts, or the code does not compile.
    return {
        .networkMonitor = [](utility::Executor io) -> std::unique_ptr<network::INetworkMonitor> {
            // The executor arrives by value and is moved on, which saves a second copy; the other
            // makers that take one do the same.
            return std::make_unique<platform::linux::NetlinkNetworkMonitor>(std::move(io));
        },
        .printerDriver = [](const resources::IStringTable& strings,
                            const app::AppState& appState) -> std::unique_ptr<printing::IPrinterDriver> {
            // The environment is read when the driver is made, not when this table is filled, so
            // variables set in between still count.
            return std::make_unique<platform::linux::CupsPrinterDriver>(
                strings, appState, utility::SystemClock::instance(),
                platform::linux::CupsPrinterDriver::optionsFromEnvironment());
        },
        .translator = []() -> std::unique_ptr<services::ITranslator> {
            // Uses the system clock directly, as the printer driver does; the notification
            // permission further down gets its clock from the caller instead.
            return std::make_unique<platform::linux::ApertiumTranslator>(utility::SystemClock::instance());
        },
        .languageRecognizer = []() -> std::unique_ptr<services::ILanguageRecognizer> {
            return std::make_unique<platform::linux::Cld2LanguageRecognizer>();
        },
        .localNotifier = [](utility::Executor io) -> std::unique_ptr<services::ILocalNotifier> {
            return std::make_unique<platform::linux::DbusLocalNotifier>(std::move(io));
        },
        .locale = [] { return platform::linux::getLocale(); },
        .deviceLanguage = [] { return platform::linux::getDeviceLanguageCode(); },
        .urlOpener = [](utility::Executor io) -> std::unique_ptr<platform::IUrlOpener> {
            return std::make_unique<platform::linux::XdgUrlOpener>(std::move(io));
        },
        .desktopSettings = [](utility::Executor io) -> std::unique_ptr<platform::IDesktopSettings> {
            return std::make_unique<platform::linux::DesktopSettingsPages>(std::move(io));
        },
        .batteryReader = []() -> std::unique_ptr<platform::IBatteryReader> {
            // The reader of the kernel's files is handed over to the UPower reader, which owns it
            // from then on, so the core sees a single battery reader.
            return std::make_unique<platform::linux::UPowerBatteryReader>(
                std::make_unique<platform::linux::SysfsBatteryReader>());
        },
        .cameraPermission = []() -> std::unique_ptr<platform::ICameraPermission> {
            return std::make_unique<platform::linux::DevVideoCameraPermission>();
        },
        .notificationPermission = [](utility::Executor io, utility::IClock& clock)
            -> std::unique_ptr<platform::INotificationPermission> {
            // The clock is passed by reference and remains the caller's.
            return std::make_unique<platform::linux::DbusNotificationPermission>(std::move(io), clock);
        },
        .reorderHapticFeedback = []() -> std::unique_ptr<platform::ReorderHapticFeedback> {
            return std::make_unique<platform::linux::DebugReorderHapticFeedback>();
        },
    };
}

// The program's entry point passes the result to the core before the launch steps run, since those
// steps start the composition root.
entry::HostParts linuxHostParts() {
    return {
        .remoteConfig = []() -> std::unique_ptr<remote::IRemoteConfig> {
            // The path of the file is worked out when the maker runs, not when the parts are
            // handed over.
            return std::make_unique<platform::linux::LocalRemoteConfig>(
                platform::linux::LocalRemoteConfig::defaultFile());
        },
        .pushTokens = []() -> std::unique_ptr<remote::IPushTokenProvider> {
            return std::make_unique<platform::linux::NoPushTokenProvider>();
        },
        .dataFolder = &platform::linux::dataDirectory,
        .platform = linuxPlatformParts(),
    };
}

}  // namespace tallyvane::host

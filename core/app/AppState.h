#pragma once
// The process-wide state store: what several parts of the running app must see at once. Observable values
// notify their subscribers of every change (an equal value notifies nobody); `requestToSignOut` is an event
// stream without replay; the plain values are read on demand and replaced whole, under a short lock, so a
// reader sees the old or the new list and no read-change-store loses another's change. The location list,
// the route list and the print queue have asynchronous locks of their own. Safe from any thread; one
// instance, owned by the composition root.

#include "core/app/NetworkConnection.h"
#include "core/config/Platform.h"
#include "core/models/LinkProblem.h"
#include "core/models/Location.h"
#include "core/models/MdnsServiceInfo.h"
#include "core/models/PendingTask.h"
#include "core/models/PrintTask.h"
#include "core/models/PrinterConnectionStatus.h"
#include "core/models/Robot.h"
#include "core/models/RobotServerConnectionConfig.h"
#include "core/models/RobotTask.h"
#include "core/models/Route.h"
#include "core/models/SignOutRequest.h"
#include "core/models/TwAuth.h"
#include "core/models/UserSettings.h"
#include "core/models/ZorvClientConnectionStatusEnum.h"
#include "core/utility/AsyncMutex.h"
#include "core/utility/Awaitable.h"
#include "core/utility/EventStream.h"
#include "core/utility/ObservableValue.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyvane::app {

// A pushed message that no desktop notification could show: the app shows it itself until dismissed.
struct UnshownMessage {
    std::string title;
    std::string message;

    bool operator==(const UnshownMessage&) const = default;
};

class AppState {
public:
    using NotificationPayload = std::map<std::string, std::string>;

    // The platform decides whether the full-screen setting is offered: Android and Linux offer it.
    explicit AppState(config::Platform platform = config::Platform::Linux);
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // Observable values.
    utility::ObservableValue<NetworkConnection> networkConnection{NetworkConnection::WIFI};
    utility::ObservableValue<models::UserSettings> userSettingsState;
    utility::ObservableValue<bool> fullScreen{false};
    utility::ObservableValue<std::vector<models::PendingTask>> pendingTasks;
    // The current connection's server has answered a request for the pending tasks at least once: until then
    // an empty list means nothing yet, not an empty venue.
    utility::ObservableValue<bool> pendingTasksLoaded{false};
    utility::ObservableValue<models::ZorvClientConnectionStatusEnum> serverConnectionState{
        models::ZorvClientConnectionStatusEnum::DISCONNECTED};
    // Counts the times the venue's data was forgotten: a view that holds plain values of it (the robots)
    // reads them again when it moves, and a reply asked for before it moved is dropped.
    utility::ObservableValue<std::uint64_t> venueDataGeneration{0};
    // Why the last attempt to reach the current connection's server failed; NONE once it is reached.
    utility::ObservableValue<models::LinkProblem> linkProblem{models::LinkProblem::NONE};
    utility::ObservableValue<models::PrinterConnectionStatus> printerConnectionStatus{
        models::PrinterConnectionStatus::DISCONNECTED};
    utility::ObservableValue<bool> localNetworkPermissionGrantedFromSettingsView{false};
    // Whether a VPN was up at the host's last report (at start and on each resume); never stored on disk.
    utility::ObservableValue<bool> vpnEnabled{false};
    // Changed only under the print-task lock, through the operations below.
    utility::ObservableValue<std::vector<models::PrintTask>> printTasks;
    utility::ObservableValue<std::optional<NotificationPayload>> pendingNotificationClick;
    utility::ObservableValue<bool> checkedShowOnboardingAlertStateOnce{false};
    // Messages the app shows above every screen until staff dismiss them, oldest first: pushed messages the
    // desktop could not show as notifications, and the app's own word on a connection it signed out. Never
    // stored on disk.
    utility::ObservableValue<std::vector<UnshownMessage>> unshownMessages;

    // The connection whose organization is to be signed out, and who refused it.
    utility::EventStream<models::SignOutRequest> requestToSignOut;

    // User settings: the plain value and its observable copy move together.
    models::UserSettings userSettings() const;
    void setUserSettings(const models::UserSettings& settings);

    std::optional<std::string> firebasePushNotificationToken() const;
    void setFirebasePushNotificationToken(std::optional<std::string> token);

    // Pending tasks, each change one atomic step on the observable list.
    void addPendingTask(const models::PendingTask& pendingTask);
    void updatePendingTask(const models::PendingTask& task);
    void deletePendingTask(const std::string& pendingTaskId);

    // Forgets what the previous connection's server sent (pending tasks, robots and their queues, locations,
    // routes, the Twilio credentials) and why it could not be reached, so nothing of one venue shows under
    // another. Called when the current connection becomes another one.
    utility::Awaitable<void> forgetVenueData();

    // Robots.
    void setRobots(std::vector<models::Robot> robots, const std::string& source);
    std::vector<models::Robot> getRobots() const;
    void updateRobot(const models::Robot& robot);

    // Each robot's task queue as last fetched, at most one entry per robot id.
    using RobotTaskQueue = std::pair<std::string, std::vector<models::RobotTask>>;
    std::vector<RobotTaskQueue> robotTasks() const;
    void setRobotTasks(std::vector<RobotTaskQueue> queues);

    // Locations and routes: absent until first fetched.
    utility::Awaitable<std::optional<std::vector<models::Location>>> getLocations();
    utility::Awaitable<void> setLocations(std::vector<models::Location> locations);
    utility::Awaitable<std::optional<std::vector<models::Route>>> getRobotRoutes();
    utility::Awaitable<void> setRobotRoutes(std::vector<models::Route> routes);

    // Discovered DNS-SD services, keyed by name and type without full stops; an upserted one moves last.
    std::vector<models::MdnsServiceInfo> getMdnsServices() const;
    void setMdnsServices(std::vector<models::MdnsServiceInfo> services);
    void upsertMdnsService(const models::MdnsServiceInfo& service);
    void removeMdnsService(const models::MdnsServiceInfo& service);

    // The print queue.
    utility::Awaitable<std::vector<models::PrintTask>> getPrintTasks();  // stable-sorted by request number
    utility::Awaitable<bool> addPrintTask(models::PrintTask task);       // only to a connected printer, once
    utility::Awaitable<void> removePrintTask(models::PrintTask task);
    utility::Awaitable<void> setPrintTasks(std::vector<models::PrintTask> tasks);

    std::optional<models::TwAuth> twAuth() const;
    void setTwAuth(std::optional<models::TwAuth> auth);

private:
    const config::Platform m_platform;
    mutable std::mutex m_plainMutex;  // held only for a copy or a swap, never across a suspension
    models::UserSettings m_userSettings;
    std::optional<std::string> m_pushToken;
    std::vector<models::Robot> m_robots;
    std::vector<RobotTaskQueue> m_robotTasks;
    std::vector<models::MdnsServiceInfo> m_mdnsServices;
    std::optional<models::TwAuth> m_twAuth;

    utility::AsyncMutex m_locationsLock;
    std::optional<std::vector<models::Location>> m_locations;
    utility::AsyncMutex m_routesLock;
    std::optional<std::vector<models::Route>> m_routes;
    utility::AsyncMutex m_printTasksLock;
};

}  // namespace tallyvane::app

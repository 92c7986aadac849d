/*
 * Holds the app's shared state in three groups: values changed through setValue and update, plain
 * members guarded by m_plainMutex, and locations, routes and print tasks, whose access waits on
 * awaitable locks. Getters hand out copies, so a caller's change counts only once it is passed
 * back through a setter. No value is published while m_plainMutex is held, so code that reacts to
 * a change can call the plain getters without locking itself out.
 */
#include "core/app/AppState.h"

#include "core/utility/Log.h"

#include <algorithm>

namespace tallyvane::app {

using namespace models;

AppState::AppState(config::Platform platform) : m_platform(platform) {}

UserSettings AppState::userSettings() const {
    std::lock_guard lock(m_plainMutex);
    return m_userSettings;
}

// The plain copy is stored before the value is published, so whoever reacts to the change already
// reads the new settings from userSettings().
void AppState::setUserSettings(const UserSettings& settings) {
    {
        std::lock_guard lock(m_plainMutex);
        m_userSettings = settings;
    }
    userSettingsState.setValue(settings);
    // On any other platform fullScreen stays false, whatever the settings say.
    bool offersFullScreen = m_platform == config::Platform::Android || m_platform == config::Platform::Linux;
    fullScreen.setValue(offersFullScreen && settings.fullScreen);
}

std::optional<std::string> AppState::firebasePushNotificationToken() const {
    std::lock_guard lock(m_plainMutex);
    return m_pushToken;
}

void AppState::setFirebasePushNotificationToken(std::optional<std::string> token) {
    std::lock_guard lock(m_plainMutex);
    m_pushToken = std::move(token);
}

// A task whose id is already listed leaves the list as it was, with the older entry kept;
// updatePendingTask is the way to replace it.
void AppState::addPendingTask(const PendingTask& pendingTask) {
    pendingTasks.update([&](std::vector<PendingTask> tasks) {
        bool known = std::any_of(tasks.begin(), tasks.end(),
                                 [&](const PendingTask& t) { return t.id == pendingTask.id; });
        if (!known) tasks.push_back(pendingTask);
        return tasks;
    });
}

// An unknown id changes nothing, so a late update cannot bring back a deleted task.
void AppState::updatePendingTask(const PendingTask& task) {
    pendingTasks.update([&](std::vector<PendingTask> tasks) {
        auto found =
            std::find_if(tasks.begin(), tasks.end(), [&](const PendingTask& t) { return t.id == task.id; });
        if (found != tasks.end()) *found = task;
        return tasks;
    });
}

void AppState::deletePendingTask(const std::string& pendingTaskId) {
    pendingTasks.update([&](std::vector<PendingTask> tasks) {
        std::erase_if(tasks, [&](const PendingTask& t) { return t.id == pendingTaskId; });
        return tasks;
    });
}

// User settings, push token, discovered services and print tasks are kept. The locks are taken one
// after another and never nested, so this cannot deadlock with a caller holding one of them while
// waiting for another.
utility::Awaitable<void> AppState::forgetVenueData() {
    // The flag first: a list read between the two steps then shows as loading, never as an empty venue.
    pendingTasksLoaded.setValue(false);
    pendingTasks.setValue({});
    linkProblem.setValue(LinkProblem::NONE);
    {
        // No co_await may come inside this block: the coroutine could resume on another thread,
        // and a std::mutex must be unlocked by the thread that locked it.
        std::lock_guard lock(m_plainMutex);
        m_robots.clear();
        m_robotTasks.clear();
        m_twAuth.reset();
    }
    {
        auto guard = co_await m_locationsLock.scopedLock();
        // Reset to no value and not to an empty list, so getLocations can tell "not known" from
        // "none".
        m_locations.reset();
    }
    {
        auto guard = co_await m_routesLock.scopedLock();
        m_routes.reset();
    }
    // Last: whoever follows it finds everything above forgotten already.
    venueDataGeneration.update([](std::uint64_t generation) { return generation + 1; });
}

void AppState::setRobots(std::vector<Robot> robots, const std::string& source) {
    utility::Log::i("[" + source + "] - Setting robots: " + std::to_string(robots.size()) + " robots");
    std::lock_guard lock(m_plainMutex);
    m_robots = std::move(robots);
}

std::vector<Robot> AppState::getRobots() const {
    std::lock_guard lock(m_plainMutex);
    return m_robots;
}

// Replaces every entry with the same id and keeps its place in the list; an unknown robot is not
// added.
void AppState::updateRobot(const Robot& robot) {
    std::lock_guard lock(m_plainMutex);
    std::vector<Robot> next = m_robots;
    for (Robot& existing : next)
        if (existing.id == robot.id) existing = robot;
    m_robots = std::move(next);
}

std::vector<AppState::RobotTaskQueue> AppState::robotTasks() const {
    std::lock_guard lock(m_plainMutex);
    return m_robotTasks;
}

void AppState::setRobotTasks(std::vector<RobotTaskQueue> queues) {
    std::lock_guard lock(m_plainMutex);
    m_robotTasks = std::move(queues);
}

utility::Awaitable<std::optional<std::vector<Location>>> AppState::getLocations() {
    auto guard = co_await m_locationsLock.scopedLock();
    co_return m_locations;
}

utility::Awaitable<void> AppState::setLocations(std::vector<Location> locations) {
    auto guard = co_await m_locationsLock.scopedLock();
    m_locations = std::move(locations);
}

utility::Awaitable<std::optional<std::vector<Route>>> AppState::getRobotRoutes() {
    auto guard = co_await m_routesLock.scopedLock();
    co_return m_routes;
}

utility::Awaitable<void> AppState::setRobotRoutes(std::vector<Route> routes) {
    auto guard = co_await m_routesLock.scopedLock();
    m_routes = std::move(routes);
}

std::vector<MdnsServiceInfo> AppState::getMdnsServices() const {
    std::lock_guard lock(m_plainMutex);
    return m_mdnsServices;
}

// Stores the entries as given, without computing keys. Upsert and remove look entries up by their
// key field, so it must already be filled in the form serviceKey gives.
void AppState::setMdnsServices(std::vector<MdnsServiceInfo> services) {
    std::lock_guard lock(m_plainMutex);
    m_mdnsServices = std::move(services);
}

namespace {
// The key of a discovered service: name and type joined, without any full stop.
std::string serviceKey(const MdnsServiceInfo& service) {
    // "Till.1" with type "_ipp._tcp." gives "Till1_ipp_tcp", so the same service matches with or
    // without a trailing stop in its type.
    std::string key = service.name + service.type;
    std::erase(key, '.');
    return key;
}

void removeFirstWithKey(std::vector<MdnsServiceInfo>& services, const std::string& key) {
    auto found = std::find_if(services.begin(), services.end(), [&](const auto& s) { return s.key == key; });
    if (found != services.end()) services.erase(found);
}
}  // namespace

// A service found again replaces its old entry and moves to the end of the list. The key is
// computed here, and one set by the caller is overwritten.
void AppState::upsertMdnsService(const MdnsServiceInfo& service) {
    MdnsServiceInfo entry = service;
    entry.key = serviceKey(service);
    std::lock_guard lock(m_plainMutex);
    std::vector<MdnsServiceInfo> next = m_mdnsServices;
    removeFirstWithKey(next, entry.key);
    next.push_back(std::move(entry));
    m_mdnsServices = std::move(next);
}

void AppState::removeMdnsService(const MdnsServiceInfo& service) {
    std::lock_guard lock(m_plainMutex);
    std::vector<MdnsServiceInfo> next = m_mdnsServices;
    // The key is worked out from name and type again, so the argument's own key field does not
    // matter; a service not in the list changes nothing.
    removeFirstWithKey(next, serviceKey(service));
    m_mdnsServices = std::move(next);
}

utility::Awaitable<std::vector<PrintTask>> AppState::getPrintTasks() {
    auto guard = co_await m_printTasksLock.scopedLock();
    std::vector<PrintTask> sorted = printTasks.value();
    // Sorts a copy, so the stored order stays as it was. The sort is stable: tasks with equal
    // request numbers keep their stored order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PrintTask& a, const PrintTask& b) {
        return a.requestNumber < b.requestNumber;
    });
    co_return sorted;
}

// False means either that the printer is not connected or that the id is already listed. The lock
// covers both the check and the write, so two calls with the same id cannot both add it.
utility::Awaitable<bool> AppState::addPrintTask(PrintTask task) {
    auto guard = co_await m_printTasksLock.scopedLock();
    if (printerConnectionStatus.value() != PrinterConnectionStatus::CONNECTED) co_return false;
    std::vector<PrintTask> tasks = printTasks.value();
    bool known = std::any_of(tasks.begin(), tasks.end(), [&](const PrintTask& t) { return t.id == task.id; });
    if (known) co_return false;
    tasks.push_back(std::move(task));
    printTasks.setValue(std::move(tasks));
    co_return true;
}

// Matches by id alone, so the other fields of the argument may be out of date.
utility::Awaitable<void> AppState::removePrintTask(PrintTask task) {
    auto guard = co_await m_printTasksLock.scopedLock();
    std::vector<PrintTask> tasks = printTasks.value();
    std::erase_if(tasks, [&](const PrintTask& t) { return t.id == task.id; });
    printTasks.setValue(std::move(tasks));
}

// Replaces the whole list without addPrintTask's checks for connection and repeated ids.
utility::Awaitable<void> AppState::setPrintTasks(std::vector<PrintTask> tasks) {
    auto guard = co_await m_printTasksLock.scopedLock();
    printTasks.setValue(std::move(tasks));
}

std::optional<TwAuth> AppState::twAuth() const {
    std::lock_guard lock(m_plainMutex);
    return m_twAuth;
}

void AppState::setTwAuth(std::optional<TwAuth> auth) {
    std::lock_guard lock(m_plainMutex);
    m_twAuth = std::move(auth);
}

}  // namespace tallyvane::app

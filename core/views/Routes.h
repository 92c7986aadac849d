#pragma once
// The typed routes of the app's twelve screens: a route without arguments is an empty record, a route with
// arguments holds them. `Route` is any one of them; its alternative is the destination. Immutable values.

#include <boost/describe/class.hpp>
#include <boost/mp11/algorithm.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tallyvane::views {

struct OnboardingView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.onboarding.OnboardingView";
    bool operator==(const OnboardingView&) const = default;
};
BOOST_DESCRIBE_STRUCT(OnboardingView, (), ())

struct PendingTasksView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.pendingTasks.PendingTasksView";
    bool operator==(const PendingTasksView&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTasksView, (), ())

struct QuickActionsView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.quickActions.QuickActionsView";
    std::optional<std::string> pendingTaskId;
    bool operator==(const QuickActionsView&) const = default;
};
BOOST_DESCRIBE_STRUCT(QuickActionsView, (), (pendingTaskId))

struct RobotsView {
    static constexpr std::string_view kSerialName = "com.velmora.userapp.views.home.robots.RobotsView";
    bool operator==(const RobotsView&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotsView, (), ())

struct PrintTasksView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.printTasks.PrintTasksView";
    bool operator==(const PrintTasksView&) const = default;
};
BOOST_DESCRIBE_STRUCT(PrintTasksView, (), ())

struct SettingsView {
    static constexpr std::string_view kSerialName = "com.velmora.userapp.views.menu.settings.SettingsView";
    bool operator==(const SettingsView&) const = default;
};
BOOST_DESCRIBE_STRUCT(SettingsView, (), ())

struct PrinterSettingsView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.menu.printerSettings.PrinterSettingsView";
    bool operator==(const PrinterSettingsView&) const = default;
};
BOOST_DESCRIBE_STRUCT(PrinterSettingsView, (), ())

struct AboutView {
    static constexpr std::string_view kSerialName = "com.velmora.userapp.views.menu.about.AboutView";
    bool operator==(const AboutView&) const = default;
};
BOOST_DESCRIBE_STRUCT(AboutView, (), ())

struct PendingTaskView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.pendingTasks.pendingTask.PendingTaskView";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"pendingTaskId"};
    std::string pendingTaskId;
    bool operator==(const PendingTaskView&) const = default;
};
BOOST_DESCRIBE_STRUCT(PendingTaskView, (), (pendingTaskId))

struct RobotTasksView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.robots.robotTasks.RobotTasksView";
    static constexpr std::array<std::string_view, 1> kRequiredFields{"robotId"};
    std::string robotId;
    bool operator==(const RobotTasksView&) const = default;
};
BOOST_DESCRIBE_STRUCT(RobotTasksView, (), (robotId))

struct EditPickupDeliverQuickItemsView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.quickActions.views.editPickupDeliverQuickItems."
        "EditPickupDeliverQuickItemsView";
    bool operator==(const EditPickupDeliverQuickItemsView&) const = default;
};
BOOST_DESCRIBE_STRUCT(EditPickupDeliverQuickItemsView, (), ())

struct CreatePickupView {
    static constexpr std::string_view kSerialName =
        "com.velmora.userapp.views.home.quickActions.views.createPickup.CreatePickupView";
    std::optional<std::string> pendingTaskId;
    bool operator==(const CreatePickupView&) const = default;
};
BOOST_DESCRIBE_STRUCT(CreatePickupView, (), (pendingTaskId))

// In the order the navigation graph registers them; the index of an alternative names its destination.
using Route = std::variant<OnboardingView, PendingTasksView, QuickActionsView, RobotsView, PrintTasksView,
                           SettingsView, PrinterSettingsView, AboutView, PendingTaskView, RobotTasksView,
                           EditPickupDeliverQuickItemsView, CreatePickupView>;

// The destination of a route type: the index of its alternative.
template <class R>
requires(boost::mp11::mp_find<Route, R>::value < std::variant_size_v<Route>) inline constexpr std::size_t
    kDestination = boost::mp11::mp_find<Route, R>::value;

// The destination's route text: the serial name, then "/{name}" for each required argument and
// "?name={name}" for an optional one.
std::string destinationRoute(const Route& route);

// The route value's text: the serial name for a route without arguments, "PendingTaskView(pendingTaskId=7)"
// for one with arguments (an absent value reads "null").
std::string routeText(const Route& route);

// "PendingTaskView": the class's simple name.
std::string_view simpleName(const Route& route);

// The screen's name from a destination's route text: cut before the first "?", then the first "{", then the
// first "/", and keep what follows the last ".".
std::string screenNameOfRoute(std::string_view routeText);

// Both routes lead to the same destination, whatever their arguments.
inline bool sameDestination(const Route& a, const Route& b) {
    return a.index() == b.index();
}

// The four screens of the bottom tabs.
bool isHomeTab(const Route& route);

}  // namespace tallyvane::views

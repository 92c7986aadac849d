/*
 * Builds route texts by visiting the variant and walking the members that each route struct lists
 * in BOOST_DESCRIBE_STRUCT, so a new field shows up in the texts only once it is listed there.
 * destinationRoute() and routeText() agree for a route without arguments and differ for one with
 * arguments, which Navigator::navigateToScreen() relies on. screenNameOfRoute() works the other
 * way, from text to name.
 */
#include "core/views/Routes.h"

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <type_traits>

namespace tallyvane::views {

namespace {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class R>
using Members = boost::describe::describe_members<R, boost::describe::mod_public>;

template <class R>
std::string_view simpleNameOf() {
    std::string_view serial = R::kSerialName;
    // For a name without a dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is
    // kept.
    return serial.substr(serial.rfind('.') + 1);
}

}  // namespace

std::string destinationRoute(const Route& route) {
    return std::visit(
        [](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            std::string path(R::kSerialName);
            // Collected apart from the path so that required arguments precede optional ones
            // whatever their declared order: "PendingTaskView/{pendingTaskId}" but
            // "QuickActionsView?pendingTaskId={pendingTaskId}".
            std::string query;
            boost::mp11::mp_for_each<Members<R>>([&](auto member) {
                using M = std::decay_t<decltype(r.*member.pointer)>;
                std::string name(member.name);
                if constexpr (IsOptional<M>::value)
                    query += (query.empty() ? "?" : "&") + name + "={" + name + "}";
                else
                    path += "/{" + name + "}";
            });
            return path + query;
        },
        route);
}

std::string routeText(const Route& route) {
    return std::visit(
        [](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (boost::mp11::mp_empty<Members<R>>::value) {
                return std::string(R::kSerialName);
            } else {
                std::string text = std::string(simpleNameOf<R>()) + "(";
                bool first = true;
                boost::mp11::mp_for_each<Members<R>>([&](auto member) {
                    const auto& value = r.*member.pointer;
                    if (!first) text += ", ";
                    first = false;
                    text += std::string(member.name) + "=";
                    // An absent value and one holding the text "null" read the same, so this text
                    // cannot be turned back into a route.
                    if constexpr (IsOptional<std::decay_t<decltype(value)>>::value)
                        text += value ? *value : std::string("null");
                    else
                        text += value;
                });
                return text + ")";
            }
        },
        route);
}

std::string_view simpleName(const Route& route) {
    return std::visit([](const auto& r) { return simpleNameOf<std::decay_t<decltype(r)>>(); }, route);
}

std::string screenNameOfRoute(std::string_view text) {
    // For "a.b.PendingTaskView/{pendingTaskId}" the "{" cut leaves "a.b.PendingTaskView/" and the
    // "/" cut drops the slash. Cutting before the dot search keeps a dot inside an argument from
    // being taken for the package's.
    for (char cut : {'?', '{', '/'})
        if (auto at = text.find(cut); at != std::string_view::npos) text = text.substr(0, at);
    if (auto dot = text.rfind('.'); dot != std::string_view::npos) text = text.substr(dot + 1);
    return std::string(text);
}

bool isHomeTab(const Route& route) {
    return std::holds_alternative<PendingTasksView>(route) ||
           std::holds_alternative<QuickActionsView>(route) || std::holds_alternative<RobotsView>(route) ||
           std::holds_alternative<PrintTasksView>(route);
}

}  // namespace tallyvane::views

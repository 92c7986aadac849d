/*
 * Each move copies m_stack, edits the copy and hands it to commit(), the one place that replaces
 * the stack, runs the lifecycle hooks the change calls for, publishes the entries and logs a new
 * top screen. commit() matches entries by id, not by route, so the same route opened twice makes
 * two entries. A new entry, view model included, is created before commit() pauses the old top.
 */
#include "core/views/Navigator.h"

#include "core/analytics/FirebaseAnalyticsTracker.h"
#include "core/utility/Log.h"
#include "core/utility/TextRules.h"

#include <algorithm>
#include <string>

namespace tallyvane::views {

namespace {
using utility::Log;

std::string routeOf(const std::optional<BackStackEntry>& entry) {
    return entry ? destinationRoute(entry->route) : std::string("null");
}
}  // namespace

void logScreenNavigation(std::string_view destinationRoute, analytics::FirebaseAnalyticsTracker* tracker) {
    std::string name = screenNameOfRoute(destinationRoute);
    if (utility::isBlank(name)) return;
    Log::i("Navigated to screen: " + name);
    // The tracker's own rule decides what a screen view sends.
    if (tracker) tracker->logScreenView(name);
}

std::chrono::nanoseconds Navigator::steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

Navigator::Navigator(ViewModelFactory factory, analytics::FirebaseAnalyticsTracker* analytics, SteadyNow now,
                     Route start, Options options)
    : m_factory(std::move(factory)), m_analytics(analytics), m_now(std::move(now)), m_options(options) {
    std::vector<Entry> first;
    first.push_back(makeEntry(start));
    commit(std::move(first));
}

Navigator::~Navigator() {
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        pause(*it);
        if (it->entry.viewModel) it->entry.viewModel->clear();
    }
}

std::int64_t Navigator::nowMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_now()).count();
}

// The clock starts at the first navigation or back call, and later forward moves do not reset it.
// tryPopBackStack() dereferences the time without a test, so it has to call this first.
void Navigator::startDebounceClock() {
    if (!m_lastBackStackOperationTime) m_lastBackStackOperationTime = nowMillis();
}

std::optional<BackStackEntry> Navigator::currentBackStackEntry() const {
    if (m_stack.empty()) return std::nullopt;
    return m_stack.back().entry;
}

std::optional<BackStackEntry> Navigator::previousBackStackEntry() const {
    if (m_stack.size() < 2) return std::nullopt;
    return m_stack[m_stack.size() - 2].entry;
}

bool Navigator::isResumed(std::uint64_t entryId) const {
    return std::any_of(m_stack.begin(), m_stack.end(),
                       [&](const Entry& e) { return e.entry.id == entryId && e.resumed; });
}

bool Navigator::tryPopBackStack(bool shouldDebounce) {
    startDebounceClock();
    Log::i("currentDestinationRoute: " + routeOf(currentBackStackEntry()));
    Log::i("previousBackStackEntryRoute: " + routeOf(previousBackStackEntry()));
    if (m_stack.size() < 2) return false;
    std::int64_t now = nowMillis();
    // With the default 600 ms and a pop accepted at 1000, a debounced call at 1500 is refused (500
    // < 600) and one at 1600 passes. A refused call leaves the time as it was; a call without
    // debounce skips the test but still sets the time for the next one.
    if (shouldDebounce && now - *m_lastBackStackOperationTime < m_options.backDebounce.count()) {
        Log::w("Backstack operation too quick, ignoring.");
        return false;
    }
    m_lastBackStackOperationTime = now;
    std::vector<Entry> next = m_stack;
    next.pop_back();
    commit(std::move(next));
    return true;
}

void Navigator::navigateToScreen(const Route& route, const std::function<void(NavOptions&)>& builder) {
    startDebounceClock();
    std::optional<std::string> current;
    if (!m_stack.empty()) current = destinationRoute(m_stack.back().entry.route);
    std::string target = routeText(route);
    Log::i("Navigating from: " + current.value_or("null") + " to: " + target);
    // A route object's text is its destination's route text, so asking for the shown screen does nothing;
    // a route with arguments never matches and always moves (single-top).
    if (current && target.find(*current) != std::string::npos) return;
    NavOptions options;
    if (builder) builder(options);
    options.launchSingleTop = true;
    navigate(route, options);
}

void Navigator::selectTab(const Route& tab) {
    startDebounceClock();
    std::string current =
        m_stack.empty() ? std::string("null") : destinationRoute(m_stack.back().entry.route);
    Log::i("Navigating from: " + current + " to: " + routeText(tab));
    // Equality covers the arguments too. The reverse iterator's base() is one past the match, so
    // for [Onboarding, PendingTasks, Settings] and the PendingTasks tab the copied range is
    // [Onboarding, PendingTasks].
    auto own =
        std::find_if(m_stack.rbegin(), m_stack.rend(), [&](const Entry& e) { return e.entry.route == tab; });
    if (own != m_stack.rend()) {
        std::vector<Entry> next(m_stack.begin(), own.base());
        if (next.size() != m_stack.size()) commit(std::move(next));
        return;
    }
    // With [Onboarding, PendingTasks, Robots] and the PrintTasks tab, the stack is cut after
    // PendingTasks and becomes [Onboarding, PendingTasks, PrintTasks]. With no tab on the stack
    // all of it is kept, and the end test stops firstTab + 1 from stepping past the end.
    auto firstTab =
        std::find_if(m_stack.begin(), m_stack.end(), [](const Entry& e) { return isHomeTab(e.entry.route); });
    std::vector<Entry> next(m_stack.begin(), firstTab == m_stack.end() ? m_stack.end() : firstTab + 1);
    // The first tab can be the wanted screen with another argument; it is then replaced, not
    // stacked upon.
    if (!next.empty() && sameDestination(next.back().entry.route, tab)) next.pop_back();
    next.push_back(makeEntry(tab));
    commit(std::move(next));
}

void Navigator::navigate(const Route& route, const NavOptions& options) {
    std::vector<Entry> next = m_stack;
    if (options.popUpTo) {
        const auto& popUpTo = *options.popUpTo;
        if (!popUpTo.destination) {
            next.clear();
        } else {
            // The search runs from the top. For a stack [A, B, C] popped to B, found.base() points
            // at C, so C is erased; with inclusive, B goes too. A destination that is not on the
            // stack leaves it untouched.
            auto found = std::find_if(next.rbegin(), next.rend(), [&](const Entry& e) {
                return e.entry.route.index() == *popUpTo.destination;
            });
            if (found != next.rend()) {
                auto keep = popUpTo.inclusive ? std::prev(found.base()) : found.base();
                next.erase(keep, next.end());
            }
        }
    }
    if (options.launchSingleTop && !next.empty() && sameDestination(next.back().entry.route, route)) {
        // An equal route keeps its entry, id and view model. commit() still has to run, because
        // the pop above may have removed entries.
        if (next.back().entry.route == route) {
            commit(std::move(next));
            return;
        }
        // Same screen, other argument: a fresh entry, so its view model is built from the new argument.
        next.pop_back();
    }
    next.push_back(makeEntry(route));
    commit(std::move(next));
}

Navigator::Entry Navigator::makeEntry(const Route& route) {
    Entry made;
    // Ids count up from 1 and are not reused, which lets commit() tell an entry that stayed from a
    // fresh one for the same route.
    made.entry.id = ++m_lastId;
    made.entry.route = route;
    if (m_factory) made.entry.viewModel = m_factory(route);
    return made;
}

void Navigator::pause(Entry& entry) {
    if (!entry.resumed) return;
    // Changed before the hook runs, so isResumed() already gives the new state inside onPause();
    // resume() does the same.
    entry.resumed = false;
    if (entry.entry.viewModel) entry.entry.viewModel->onPause();
}

void Navigator::resume(Entry& entry) {
    if (entry.resumed) return;
    entry.resumed = true;
    if (entry.entry.viewModel) entry.entry.viewModel->onResume();
}

void Navigator::commit(std::vector<Entry> next) {
    std::optional<std::uint64_t> oldTop;
    if (!m_stack.empty()) oldTop = m_stack.back().entry.id;
    std::optional<std::uint64_t> newTop;
    if (!next.empty()) newTop = next.back().entry.id;

    // The leaving screen finishes (pause, then destroy) before the next one resumes, so screens that share a
    // poller never stop each other's.
    if (oldTop != newTop && !m_stack.empty()) pause(m_stack.back());
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        bool kept =
            std::any_of(next.begin(), next.end(), [&](const Entry& e) { return e.entry.id == it->entry.id; });
        if (!kept && it->entry.viewModel) it->entry.viewModel->clear();
    }
    // Entries copied into `next` carry the state they had before the pause above.
    for (Entry& entry : next) {
        auto old = std::find_if(m_stack.begin(), m_stack.end(),
                                [&](const Entry& e) { return e.entry.id == entry.entry.id; });
        // Without this, a screen covered by a new one would still read as resumed, and resume()
        // would skip its onResume() when it comes back to the top.
        if (old != m_stack.end()) entry.resumed = old->resumed;
    }
    m_stack = std::move(next);
    if (!m_stack.empty() && m_hostResumed) resume(m_stack.back());

    std::vector<BackStackEntry> published;
    published.reserve(m_stack.size());
    for (const Entry& entry : m_stack) published.push_back(entry.entry);
    m_published.setValue(std::move(published));
    // The top is compared by id, so the same screen reopened with another argument is reported
    // again.
    if (oldTop != newTop) logCurrentScreen();
}

void Navigator::setHostResumed(bool resumed) {
    if (m_hostResumed == resumed) return;
    // Stored even when the stack is empty, since commit() reads it to decide whether a new top
    // resumes.
    m_hostResumed = resumed;
    if (m_stack.empty()) return;
    if (resumed)
        resume(m_stack.back());
    else
        pause(m_stack.back());
}

void Navigator::logCurrentScreen() const {
    if (m_stack.empty()) return;
    logScreenNavigation(destinationRoute(m_stack.back().entry.route), m_analytics);
}

}  // namespace tallyvane::views

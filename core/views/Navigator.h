#pragma once
// The app's navigation: the back stack of typed routes, one view model per entry, and each entry's lifecycle
// (only the top entry is resumed, and only while the host window is). Every forward move goes through
// navigateToScreen, every back move through tryPopBackStack. Lives on the main executor; the UI draws
// backStack() and never changes it.

#include "core/utility/ObservableValue.h"
#include "core/views/Routes.h"
#include "core/views/ViewModelWithLifecycle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyvane::analytics {
class FirebaseAnalyticsTracker;
}

namespace tallyvane::views {

struct BackStackEntry {
    std::uint64_t id = 0;
    Route route;
    // Absent for a screen that has no view model. Shared so that a page still drawn during its closing
    // transition can read its last state; the navigator clears it when the entry leaves the stack.
    std::shared_ptr<ViewModelWithLifecycle> viewModel;

    bool operator==(const BackStackEntry&) const = default;
};

struct NavOptions {
    struct PopUpTo {
        // The destination (a Route alternative index) whose topmost entry stays; absent: the graph's root,
        // so the whole back stack goes.
        std::optional<std::size_t> destination;
        bool inclusive = false;
    };
    bool launchSingleTop = false;
    std::optional<PopUpTo> popUpTo;
};

// The report of an arrival at the destination with this route text: unless the screen's name is blank, the
// log line "Navigated to screen: " and the tracker's screen view (none without a tracker).
void logScreenNavigation(std::string_view destinationRoute, analytics::FirebaseAnalyticsTracker* tracker);

struct NavigatorOptions {
    // A debounced back move this soon after the last accepted one is refused (a double tap pops once).
    std::chrono::milliseconds backDebounce{600};
};

class Navigator {
public:
    using Options = NavigatorOptions;

    using ViewModelFactory = std::function<std::shared_ptr<ViewModelWithLifecycle>(const Route&)>;
    // A monotonic clock, so that setting the wall clock back never blocks the back button.
    using SteadyNow = std::function<std::chrono::nanoseconds()>;

    static std::chrono::nanoseconds steadyNow();

    // Opens `start` at once; its view model is created but not resumed until the host is.
    Navigator(ViewModelFactory factory, analytics::FirebaseAnalyticsTracker* analytics,
              SteadyNow now = &steadyNow, Route start = OnboardingView{}, Options options = {});
    // Clears every view model still on the stack, top first.
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    // True when an entry was popped.
    bool tryPopBackStack(bool shouldDebounce);
    // Skips the move when the shown screen is already this route object; otherwise moves single-top.
    // `builder` sets options first; single-top is set after it.
    void navigateToScreen(const Route& route, const std::function<void(NavOptions&)>& builder = {});
    // A bottom tab: back to that tab's entry when it is on the stack (dropping what lies above it), otherwise
    // onto the first tab's entry in place of the screens above it, so switching tabs never grows the stack.
    void selectTab(const Route& tab);

    // The host window is shown (true) or hidden or minimised (false); the top entry follows.
    void setHostResumed(bool resumed);
    bool isHostResumed() const { return m_hostResumed; }

    const utility::ObservableValue<std::vector<BackStackEntry>>& backStack() const { return m_published; }
    std::optional<BackStackEntry> currentBackStackEntry() const;
    std::optional<BackStackEntry> previousBackStackEntry() const;
    bool isResumed(std::uint64_t entryId) const;

private:
    struct Entry {
        BackStackEntry entry;
        bool resumed = false;
    };

    Entry makeEntry(const Route& route);
    void navigate(const Route& route, const NavOptions& options);
    // Moves to `next`: the old top pauses, the entries that left are cleared, then the new top resumes.
    void commit(std::vector<Entry> next);
    void pause(Entry& entry);
    void resume(Entry& entry);
    void logCurrentScreen() const;
    std::int64_t nowMillis() const;
    void startDebounceClock();

    ViewModelFactory m_factory;
    analytics::FirebaseAnalyticsTracker* m_analytics;
    SteadyNow m_now;
    Options m_options;

    std::vector<Entry> m_stack;
    std::uint64_t m_lastId = 0;
    bool m_hostResumed = false;
    std::optional<std::int64_t> m_lastBackStackOperationTime;
    utility::ObservableValue<std::vector<BackStackEntry>> m_published;
};

}  // namespace tallyvane::views

#pragma once
// The two process-wide switches of the root view model: whether the app is in the background (background
// services skip their refreshes meanwhile) and whether the root view model may connect and disconnect the
// robot-server link by itself. Written on the main thread, read from any thread; each flag is atomic.
// Kept apart from the view model because the print service reads `isPaused` and is built before it.

#include <atomic>

namespace tallyvane::views::app {

struct AppViewModelFlags {
    std::atomic<bool> isPaused{false};
    std::atomic<bool> zorvAllowClientToReconnectToServer{true};

    // The one set of flags of the running process, handed by the composition root to whoever needs it.
    static AppViewModelFlags& companion();
};

}  // namespace tallyvane::views::app

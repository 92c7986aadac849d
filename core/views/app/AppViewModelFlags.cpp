/*
 * Builds the shared flags on first use; that initialisation is thread-safe.
 */
#include "core/views/app/AppViewModelFlags.h"

namespace tallyvane::views::app {

AppViewModelFlags& AppViewModelFlags::companion() {
    static AppViewModelFlags flags;
    return flags;
}

}  // namespace tallyvane::views::app

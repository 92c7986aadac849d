/*
 * Writes the name of each requested feedback type to the debug log and does nothing else.
 */
#include "platform/linux/DebugReorderHapticFeedback.h"

#include "core/utility/Log.h"

#include <string>

namespace tallyvane::platform::linux {

namespace {

const char* nameOf(platform::ReorderHapticFeedbackType type) {
    switch (type) {
        case platform::ReorderHapticFeedbackType::START:
            return "START";
        case platform::ReorderHapticFeedbackType::MOVE:
            return "MOVE";
        case platform::ReorderHapticFeedbackType::END:
            return "END";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer; the
    // log line then still has text.
    return "?";
}

}  // namespace

void DebugReorderHapticFeedback::performHapticFeedback(platform::ReorderHapticFeedbackType type) {
    utility::Log::d(std::string("Haptic feedback: ") + nameOf(type));
}

}  // namespace tallyvane::platform::linux

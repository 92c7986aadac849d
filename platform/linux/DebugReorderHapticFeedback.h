#pragma once
// Haptic feedback on a desktop: there is nothing to feel, so each request only writes a DEBUG line.

#include "core/platform/ReorderHapticFeedback.h"

namespace tallyvane::platform::linux {

class DebugReorderHapticFeedback final : public platform::ReorderHapticFeedback {
public:
    void performHapticFeedback(platform::ReorderHapticFeedbackType type) override;
};

}  // namespace tallyvane::platform::linux

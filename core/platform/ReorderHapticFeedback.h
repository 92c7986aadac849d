#pragma once
// The tick the reorderable lists and grids ask for at the moments of a drag; the platform decides what the
// user feels (on Linux nothing: platform/linux/DebugReorderHapticFeedback only logs). Called on the main
// executor.

namespace tallyvane::platform {

enum class ReorderHapticFeedbackType { START, MOVE, END };

class ReorderHapticFeedback {
public:
    virtual ~ReorderHapticFeedback() = default;
    virtual void performHapticFeedback(ReorderHapticFeedbackType type) = 0;
};

}  // namespace tallyvane::platform

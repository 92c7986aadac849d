#pragma once
// The four lifecycle hooks every view model answers. Called on the main executor only.

namespace tallyvane::views {

class IViewModelWithLifecycle {
public:
    virtual ~IViewModelWithLifecycle() = default;
    virtual void onCreate() = 0;
    virtual void onDestroy() = 0;
    virtual void onPause() = 0;
    virtual void onResume() = 0;
};

}  // namespace tallyvane::views

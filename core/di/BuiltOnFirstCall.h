#pragma once
// One object behind an interface, made by the given maker on the first call that needs it (so what it loads
// is loaded only then), at most once even when several threads ask. Any thread.

#include "core/di/Lazy.h"
#include "core/utility/Awaitable.h"

#include <functional>
#include <memory>

namespace tallyvane::di {

template <class Interface>
class BuiltOnFirstCall {
public:
    explicit BuiltOnFirstCall(std::function<std::unique_ptr<Interface>()> make) : m_make(std::move(make)) {}

    Interface& get() { return m_instance.get(m_make); }
    bool isBuilt() const { return m_instance.isBuilt(); }

    // Closes the object's channel; one never built has no channel to close, and is not built for it.
    utility::Awaitable<void> shutdownChannelIfBuilt() {
        if (!isBuilt()) co_return;
        auto closing = get().shutdownChannel();
        co_await std::move(closing);
    }

private:
    std::function<std::unique_ptr<Interface>()> m_make;
    Lazy<Interface> m_instance;
};

}  // namespace tallyvane::di

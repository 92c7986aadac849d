#pragma once
// One object behind an interface, made by the given maker on the first call that needs it (so what it loads
// is loaded only then), at most once even when several threads ask. Any thread.

#include "core/di/Lazy.h"

#include <functional>
#include <memory>

namespace tallyvane::di {

template <class Interface>
class BuiltOnFirstCall {
public:
    explicit BuiltOnFirstCall(std::function<std::unique_ptr<Interface>()> make) : m_make(std::move(make)) {}

    Interface& get() { return m_instance.get(m_make); }
    bool isBuilt() const { return m_instance.isBuilt(); }

private:
    std::function<std::unique_ptr<Interface>()> m_make;
    Lazy<Interface> m_instance;
};

}  // namespace tallyvane::di

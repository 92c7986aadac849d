#pragma once
// One lazily built, process-long instance: built on the first get() by the maker it is given, at most once
// even when several threads ask at the same time, and never released before its owner. A maker that throws
// leaves it empty, the failure goes to the asker, and the next get() tries again.

#include <atomic>
#include <memory>
#include <mutex>

namespace tallyvane::di {

template <class T>
class Lazy {
public:
    Lazy() = default;
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    template <class Make>
    T& get(Make&& make) {
        if (T* ready = m_ready.load(std::memory_order_acquire)) return *ready;
        std::lock_guard lock(m_mutex);
        if (!m_instance) {
            m_instance = make();
            m_ready.store(m_instance.get(), std::memory_order_release);
        }
        return *m_instance;
    }

    bool isBuilt() const { return m_ready.load(std::memory_order_acquire) != nullptr; }

private:
    std::mutex m_mutex;
    std::unique_ptr<T> m_instance;
    std::atomic<T*> m_ready{nullptr};
};

}  // namespace tallyvane::di

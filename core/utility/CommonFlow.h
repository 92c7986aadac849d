#pragma once
// Lets callers that cannot run coroutines observe an event stream with a plain callback: watch() delivers
// every event on the main executor, in order, until the returned handle is closed (from any thread).
// The origin stream must outlive the wrapper.

#include "core/utility/CoroutineScope.h"
#include "core/utility/EventStream.h"
#include "core/utility/MainExecutor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace tallyvane::utility {

template <typename T>
class CommonFlow {
public:
    // Stops its observation; an event being delivered finishes, later ones are not delivered.
    class Closeable {
    public:
        void close() {
            if (m_closed) *m_closed = true;
            m_job.cancel();
        }

    private:
        friend class CommonFlow;
        Closeable(Job job, std::shared_ptr<std::atomic<bool>> closed)
            : m_job(std::move(job)), m_closed(std::move(closed)) {}
        Job m_job;
        std::shared_ptr<std::atomic<bool>> m_closed;
    };

    CommonFlow(const EventStream<T>& origin, MainExecutor main)
        : m_origin(origin), m_scope(std::move(main), "CommonFlow") {}

    template <typename Collector>
    Awaitable<void> collect(Collector collector) {
        return m_origin.collect(std::move(collector));
    }

    [[nodiscard]] Closeable watch(std::function<void(const T&)> block) {
        auto closed = std::make_shared<std::atomic<bool>>(false);
        auto job = m_scope.launch(m_origin.collect([closed, block = std::move(block)](const T& value) {
            if (!*closed) block(value);
        }));
        return Closeable(std::move(job), std::move(closed));
    }

private:
    const EventStream<T>& m_origin;
    CoroutineScope m_scope;
};

}  // namespace tallyvane::utility

/*
 * Launches a step coroutine on each tick of a cancellable timer. Ticks and steps end separately:
 * pause() drops only the timer, so a step already launched runs on, while stop() cancels the scope
 * as well.
 */
#include "core/upkeep/ForegroundLoop.h"

namespace tallyvane::upkeep {

ForegroundLoop::ForegroundLoop(utility::MainExecutor main, utility::IClock& clock, std::string scopeName,
                               std::function<utility::Awaitable<void>()> step)
    : m_main(std::move(main)),
      m_clock(clock),
      m_scopeName(std::move(scopeName)),
      m_step(std::move(step)),
      m_scope(utility::getNewCoroutineScope(m_main, m_scopeName)) {
    // Closed until start(), so a resume() that comes first ticks without launching a step.
    m_scope.cancel();
}

ForegroundLoop::~ForegroundLoop() {
    stop();
}

void ForegroundLoop::start() {
    m_scope = utility::getNewCoroutineScope(m_main, m_scopeName);
}

void ForegroundLoop::resume(std::chrono::milliseconds delay, std::chrono::milliseconds period) {
    // Drops the earlier timer, so two never tick side by side.
    pause();
    m_timer = std::make_unique<utility::CancellableTimer>(
        m_main, m_clock, delay.count(), period.count(),
        [this] { m_scope.launch([this]() { return m_step(); }); });
    m_timer->start();
}

void ForegroundLoop::pause() {
    if (m_timer) m_timer->cancel();
    m_timer.reset();
}

void ForegroundLoop::stop() {
    pause();
    m_scope.cancel();
}

}  // namespace tallyvane::upkeep

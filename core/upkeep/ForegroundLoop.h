#pragma once
// One step repeated on a timer while the app is in the foreground, launched in a scope that start() opens and
// stop() closes (a closed scope launches nothing). Runs on the main executor.

#include "core/utility/Awaitable.h"
#include "core/utility/CancellableTimer.h"
#include "core/utility/CoroutineScope.h"
#include "core/utility/IClock.h"
#include "core/utility/MainExecutor.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tallyvane::upkeep {

class ForegroundLoop {
public:
    // `scopeName` names the scope in "Coroutine exception in ..." lines.
    ForegroundLoop(utility::MainExecutor main, utility::IClock& clock, std::string scopeName,
                   std::function<utility::Awaitable<void>()> step);
    ~ForegroundLoop();
    ForegroundLoop(const ForegroundLoop&) = delete;
    ForegroundLoop& operator=(const ForegroundLoop&) = delete;

    void start();
    // Restarts the timer: the first step after `delay`, then one every `period`.
    void resume(std::chrono::milliseconds delay, std::chrono::milliseconds period);
    void pause();
    void stop();

private:
    utility::MainExecutor m_main;
    utility::IClock& m_clock;
    const std::string m_scopeName;
    const std::function<utility::Awaitable<void>()> m_step;
    utility::CoroutineScope m_scope;
    std::unique_ptr<utility::CancellableTimer> m_timer;
};

}  // namespace tallyvane::upkeep

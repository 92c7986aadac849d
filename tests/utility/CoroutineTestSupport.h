#pragma once
// A main executor the test drives and a manual clock, as every coroutine test here uses them.

#include "core/utility/Awaitable.h"
#include "core/utility/ManualClock.h"

#include <boost/asio/io_context.hpp>

#include <chrono>

namespace tallyvane::utility {

struct DrivenMain {
    asio::io_context io;
    ManualClock clock;

    Executor executor() { return io.get_executor(); }

    // Runs whatever is ready, as many rounds as it takes to settle.
    void poll() {
        io.restart();
        while (io.poll() > 0) io.restart();
    }

    // Advances time in steps, running what each step makes ready.
    void advance(std::chrono::milliseconds total,
                 std::chrono::milliseconds step = std::chrono::milliseconds(100)) {
        poll();
        for (auto done = std::chrono::milliseconds(0); done < total; done += step) {
            clock.advance(std::min(step, total - done));
            poll();
        }
    }
};

}  // namespace tallyvane::utility

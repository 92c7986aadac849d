#pragma once
// The frame's tests drive a test-owned main executor and a manual clock: act, settle(), advance, assert.

#include "core/utility/ManualClock.h"

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <chrono>

namespace tallyvane::views::frame::testing {

// Half a second before a minute turns (2023-11-14T22:13:59.5Z), so one clock period changes the time text in
// every time zone.
inline const utility::IClock::TimePoint kStart{std::chrono::milliseconds(1'700'000'039'500)};

class DrivenMain {
public:
    // Runs everything that is ready, including what becomes ready meanwhile.
    void settle() {
        for (int round = 0; round < 100; ++round) {
            io.restart();
            if (io.poll() == 0) return;
        }
    }

    // In 1 ms steps, so that each wake-up happens at its own millisecond and what it starts is settled there.
    void advance(std::chrono::milliseconds by) {
        for (auto passed = std::chrono::milliseconds(0); passed < by;
             passed += std::chrono::milliseconds(1)) {
            clock.advance(std::chrono::milliseconds(1));
            settle();
        }
    }

    boost::asio::io_context io;
    utility::ManualClock clock{kStart};
};

}  // namespace tallyvane::views::frame::testing

#pragma once
// Runs a coroutine on a test's own io_context until it ends, on the test's thread; rethrows what it threw.

#include "core/utility/Awaitable.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>

namespace tallyvane::testing {

inline void runToEnd(boost::asio::io_context& io, utility::Awaitable<void> work) {
    std::exception_ptr failure;
    bool done = false;
    boost::asio::co_spawn(io, std::move(work), [&](std::exception_ptr error) {
        failure = error;
        done = true;
    });
    io.restart();
    io.run();
    ASSERT_TRUE(done);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tallyvane::testing

#pragma once
// Runs a program with arguments, never through a shell, in a process group of its own: standard input is fed
// from a text, standard output and error are collected, and the exit is awaited without blocking a thread.
// Cancelling the caller kills the whole group and reaps it. Runs on the caller's executor.

#include "core/utility/Awaitable.h"

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyvane::platform::linux {

struct ChildProcessResult {
    // The exit status, or 128 + the signal number when a signal ended the program.
    int exitStatus = 0;
    std::string output;
    std::string errorOutput;
};

// The program wrote more than the caller allowed; it has been killed.
class ChildOutputLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `program` is looked up in PATH when it holds no "/". Throws std::system_error when it cannot be started,
// and ChildOutputLimitError once standard output and error together pass `outputLimit` bytes. A program that
// stops reading early does not fail the call; its exit status tells.
utility::Awaitable<ChildProcessResult> runChildProcess(
    std::string program, std::vector<std::string> arguments, std::string input,
    std::size_t outputLimit = std::numeric_limits<std::size_t>::max());

}  // namespace tallyvane::platform::linux

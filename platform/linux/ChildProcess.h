#pragma once
// Runs a program with arguments, never through a shell, in a process group of its own: standard input is fed
// from a text, standard output and error are collected, and the exit is awaited without blocking a thread.
// Cancelling the caller kills the whole group and reaps it. Runs on the caller's executor.

#include "core/utility/Awaitable.h"

#include <string>
#include <vector>

namespace tallyvane::platform::linux {

struct ChildProcessResult {
    // The exit status, or 128 + the signal number when a signal ended the program.
    int exitStatus = 0;
    std::string output;
    std::string errorOutput;
};

// `program` is looked up in PATH when it holds no "/". Throws std::system_error when it cannot be started.
// A program that stops reading early does not fail the call; its exit status tells.
utility::Awaitable<ChildProcessResult> runChildProcess(std::string program, std::vector<std::string> arguments,
                                                       std::string input);

}  // namespace tallyvane::platform::linux

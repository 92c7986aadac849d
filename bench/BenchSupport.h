#pragma once
// What the benchmarks with a goal share: a best-of-rounds timing for their ratio line, and a main that prints
// that line after Google Benchmark's own table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace tallyvane::bench {

// Seconds per call of `work`, the best of five rounds of `callsPerRound` calls.
template <class Work>
double bestSecondsPerRun(Work work, int callsPerRound) {
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerRound; ++i) work();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / callsPerRound);
    }
    return best;
}

// Runs the registered benchmarks, then `printRatio`.
inline int runThenPrint(int argc, char** argv, void (*printRatio)()) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio();
    return 0;
}

}  // namespace tallyvane::bench

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

// The wall time of every step of a benchmark loop, reported as the median, the
// 99th percentile and the longest step: a stall on one step in a hundred hides
// in the mean.
class StepTimes
{
public:
    template <typename Step> void time(Step step)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        m_microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }

    void report(benchmark::State& state)
    {
        if (m_microseconds.empty())
            return;
        std::sort(m_microseconds.begin(), m_microseconds.end());
        state.counters["median_us"] = m_microseconds[m_microseconds.size() / 2];
        state.counters["max_us"] = m_microseconds.back();
        state.counters["p99_us"] = m_microseconds[m_microseconds.size() * 99 / 100];
    }

private:
    std::vector<double> m_microseconds;
};

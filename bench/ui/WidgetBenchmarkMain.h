// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// Runs the registered benchmarks inside a QApplication (offscreen unless another
// platform is chosen), with one fixture built before the first benchmark and
// reachable through `slot` while they run.
template <typename Setup> int runWidgetBenchmarks(int argc, char** argv, Setup*& slot)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup shared;
    slot = &shared;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    slot = nullptr;
    return 0;
}

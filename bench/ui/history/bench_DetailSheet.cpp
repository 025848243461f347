// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "core/ClipboardItem.h"
#include "ui/history/ClipboardDetailSheet.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

struct Setup
{
};

Setup* setup = nullptr;

// From the request to the sheet painted with its text: a 5 MB item on one
// line, as a log or a minified file copied whole.
void BM_OpenDetailSheet5MBSingleLine(benchmark::State& state, bool withSpaces)
{
    const QString line =
        withSpaces ? QStringLiteral("lorem ipsum dolor sit amet, ").repeated(5 * 1024 * 1024 / 28)
                   : QString(5 * 1024 * 1024, u'x');
    const ClipboardItem item = ClipboardItem::create(line + QStringLiteral(" end"), 1709733600.0);
    for (auto _ : state) {
        ClipboardDetailSheet sheet(item, QStringLiteral("end"), QColor(10, 132, 255), Qt::white,
                                   [] {}, {});
        sheet.resize(ClipboardDetailSheet::minimumSheetSize);
        sheet.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(sheet.grab());
    }
}

BENCHMARK_CAPTURE(BM_OpenDetailSheet5MBSingleLine, no_spaces, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenDetailSheet5MBSingleLine, words, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

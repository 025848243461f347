// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleTexts.h"
#include "StepTimes.h"
#include "StoreBenchDoubles.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

// One accepted copy (insert, purge, reload of the 200 newest) on a store whose
// database holds 100,000 items spread over the last 366 days, with a pause of
// range(0) milliseconds after each copy, outside the timing.
void BM_AddToStoreOf100kItems(benchmark::State& state)
{
    const auto pause = std::chrono::milliseconds(state.range(0));
    QTemporaryDir folder;
    auto defaults = std::make_unique<QSettings>(folder.filePath(QStringLiteral("Wrenfold.conf")),
                                                QSettings::IniFormat);
    defaults->setValue(QStringLiteral("retentionPeriod"), 366);
    defaults->setValue(QStringLiteral("startMonitoringImmediately"), false);
    NoLoginItem loginItem;
    AppSettings settings(std::move(defaults), loginItem, [] { return false; });
    QuietPasteboard pasteboard;
    SteppingClock clock;
    ClipboardStore store(
        settings, pasteboard, clock, ClipboardStorePaths::inDataFolder(folder.path()),
        [&clock](const QString& path, const std::optional<QString>& legacy) {
            return std::make_unique<SQLiteClipboardStorageEngine>(path, legacy, clock);
        });

    constexpr int itemCount = 100'000;
    const QList<QString> texts = sampleTexts(itemCount);
    QList<ClipboardItem> history;
    history.reserve(itemCount);
    const double span = 365.0 * 86'400.0;
    for (int i = 0; i < itemCount; ++i) {
        history.append(ClipboardItem::create(texts[i], clock.now() - span * i / itemCount));
    }
    store.replaceAllItems(history);
    if (store.totalItemCount() != itemCount) {
        state.SkipWithError("the history was not stored");
        return;
    }

    int copy = 0;
    StepTimes steps;
    for (auto _ : state) {
        clock.advance(1);
        steps.time([&] { store.add(texts[copy % itemCount] + QString::number(copy)); });
        ++copy;
        if (pause.count() > 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(pause);
            state.ResumeTiming();
        }
    }
    steps.report(state);
}
// Under a busy disk: bench/disk-load.sh build/release/bench/core/bench_clipboard_store
// Back to back, the log never starts over: checkpoints finish later than the
// next copy. With pauses between copies, as between real ones, it does, and the
// copy that starts it over waits for the sync of its header.
BENCHMARK(BM_AddToStoreOf100kItems)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_AddToStoreOf100kItems)->Arg(30)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "BackupAnswers.h"
#include "BackupWait.h"
#include "SampleTexts.h"
#include "TestStoreFixture.h"
#include "core/ClipboardItemJson.h"
#include "core/ClipboardStore.h"
#include "ui/settings/SettingsView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

// Import of a backup of N items of about 140 bytes over 366 days into a
// history of the same size, click to banner. Run one size per process, so that
// `peak_rss_mb` (the process's peak resident memory) belongs to that import:
//
//     bench_import_large --benchmark_filter=/1000000
namespace {

constexpr int dayCount = 366;
constexpr int textBlock = 10'000;

TestStoreFixture::Options keepingAYear()
{
    TestStoreFixture::Options options;
    options.storedSettings = {{"retentionPeriod", 366}};
    return options;
}

// Written item by item, so that making the file does not raise the peak.
void writeBackup(const QString& path, const TestStoreFixture& store, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot write the backup");
    }
    const double span = (dayCount - 1) * 86'400.0;
    file.write("[\n");
    for (int block = 0; block * textBlock < count; ++block) {
        const QList<QString> texts = sampleTexts(textBlock, 20240305 + block);
        for (int i = 0; i < textBlock && block * textBlock + i < count; ++i) {
            const int index = block * textBlock + i;
            const ClipboardItem item = store.makeItem(texts[i], span * index / count, i % 20 == 0);
            QByteArray element = QJsonDocument(QJsonArray{ClipboardItemJson::encode(item)})
                                     .toJson(QJsonDocument::Compact);
            element = element.mid(1, element.size() - 2);
            file.write(index == 0 ? "  " : ",\n  ");
            file.write(element);
        }
    }
    file.write("\n]\n");
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Setup
{
};

void BM_ImportBackup(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("backup.json"));
    TestStoreFixture store(keepingAYear());
    writeBackup(path, store, count);
    FixedChooser chooser(path);
    AlwaysYes prompter;
    SettingsView view(SettingsViewServices{&store.settings(), &store.store(), &chooser, &prompter},
                      false);
    // The history already holds as many items: the first import fills it.
    view.importHistory();
    waitForBackupWork(view);
    const double rssBefore = peakResidentMegabytes();

    double longestStall = 0.0;
    for (auto _ : state) {
        view.importHistory();
        longestStall = std::max(longestStall, waitForBackupWork(view));
    }
    if (view.bannerIsError() || store.store().totalItemCount() != count) {
        state.SkipWithError("the import did not restore every item");
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["file_mb"] = double(QFile(path).size()) / 1e6;
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
    state.counters["peak_rss_before_mb"] = rssBefore;
}

BENCHMARK(BM_ImportBackup)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

Setup* setup = nullptr;

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "BackupAnswers.h"
#include "BackupWait.h"
#include "TestStoreFixture.h"
#include "core/ClipboardStore.h"
#include "ui/settings/BackupFile.h"
#include "ui/settings/SettingsView.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int itemCount = 100'000;

// Texts of the lengths people copy: words, sentences, links, a few long
// snippets, with some non-ASCII characters and line breaks.
QString sampleText(QRandomGenerator& random, int index)
{
    static const QStringList words = {
        "clipboard",  "history",   "Wrenfold",    "deploy", "https://example.org/path?q=1",
        "naïve",      "café",      "Привет",      "東京",   "const auto x = 42;",
        "\"quoted\"", "tab\there", "line\nbreak", "😀",      "SELECT * FROM items;"};
    const int wordCount = random.bounded(100) < 5 ? 200 : 1 + random.bounded(25);
    QString text = QString::number(index);
    for (int i = 0; i < wordCount; ++i) {
        text += u' ' + words.at(random.bounded(words.size()));
    }
    return text;
}

struct Setup
{
    Setup()
        : store(keepingAYear()), chooser(folder.filePath(QStringLiteral("backup.json"))),
          view(SettingsViewServices{&store.settings(), &store.store(), &chooser, &prompter}, false)
    {
        QRandomGenerator random(20240305);
        QList<ClipboardItem> history;
        history.reserve(itemCount);
        const double span = 365.0 * 86'400.0;
        for (int i = 0; i < itemCount; ++i) {
            history.append(store.makeItem(sampleText(random, i), span * i / itemCount + 0.5,
                                          random.bounded(20) == 0));
        }
        store.seed(history);
    }

    static TestStoreFixture::Options keepingAYear()
    {
        TestStoreFixture::Options options;
        options.storedSettings = {{"retentionPeriod", 366}};
        return options;
    }

    QTemporaryDir folder;
    TestStoreFixture store;
    FixedChooser chooser;
    AlwaysYes prompter;
    SettingsView view;
};

Setup* setup = nullptr;

// From the save dialog's answer to the banner: every item read, encoded and
// written atomically on the store's worker thread. `longest_stall_ms` is the
// longest the event loop went without a turn meanwhile.
void BM_ExportHistory100k(benchmark::State& state)
{
    double longestStall = 0.0;
    for (auto _ : state) {
        setup->view.exportHistory();
        longestStall = std::max(longestStall, waitForBackupWork(setup->view));
    }
    state.counters["longest_stall_ms"] = longestStall;
    if (setup->view.bannerIsError()) {
        state.SkipWithError(qPrintable(setup->view.bannerMessage()));
    }
    state.counters["bytes"] = double(QFile(setup->folder.filePath("backup.json")).size());
}

// From the open dialog's answer to the banner: the file read and decoded in
// full, the history replaced in one transaction and purged on the worker,
// then the store reloaded.
void BM_ImportHistory100k(benchmark::State& state)
{
    setup->view.exportHistory();
    waitForBackupWork(setup->view);
    double longestStall = 0.0;
    for (auto _ : state) {
        setup->view.importHistory();
        longestStall = std::max(longestStall, waitForBackupWork(setup->view));
    }
    state.counters["longest_stall_ms"] = longestStall;
    if (setup->view.bannerIsError() || setup->store.store().totalItemCount() != itemCount) {
        state.SkipWithError("the import did not restore every item");
    }
}

// The parts of the two that are this screen's own, without the database: the
// file written from items in memory, and read and decoded before the store
// takes over.
void BM_WriteBackup100k(benchmark::State& state)
{
    const QList<ClipboardItem> items = setup->store.store().allItems();
    const QString path = setup->folder.filePath(QStringLiteral("written.json"));
    for (auto _ : state) {
        BackupFile::write(path, items);
    }
}

void BM_ReadAndDecodeBackup100k(benchmark::State& state)
{
    const QString path = setup->folder.filePath(QStringLiteral("written.json"));
    BackupFile::write(path, setup->store.store().allItems());
    for (auto _ : state) {
        benchmark::DoNotOptimize(BackupFile::readItems(path));
    }
}

BENCHMARK(BM_WriteBackup100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadAndDecodeBackup100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportHistory100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportHistory100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

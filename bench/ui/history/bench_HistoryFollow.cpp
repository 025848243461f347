// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "SampleTexts.h"
#include "TestStoreFixture.h"
#include "core/ClipboardStore.h"
#include "ui/history/ContentView.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/history/ItemListModel.h"
#include "ui/settings/ConfirmationPrompter.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int itemCount = 100'000;
constexpr double week = 7 * 86'400.0;
// Items are this far apart, so that each copy made this much later than the
// last one expires exactly the oldest item.
constexpr double spacing = (week - 60.0) / itemCount;

class NeverAsked final : public ConfirmationPrompter
{
public:
    bool confirm(QWidget*, const Confirmation&) override { return false; }
};

// The history window, shown offscreen, over 100,000 items that fill a week
// on "1 Week" retention: the steady state of a history after its first week,
// where nearly every copy deletes the oldest item.
struct Setup
{
    Setup() : store(keepingAWeek())
    {
        const QList<QString> texts = sampleTexts(itemCount);
        QList<ClipboardItem> history;
        history.reserve(itemCount);
        for (int i = 0; i < itemCount; ++i) {
            history.append(store.makeItem(texts[i], week - spacing / 2 - spacing * i, i % 20 == 0));
        }
        store.seed(history);
        view = makeView();
        view->show();
        QApplication::setActiveWindow(view.get());
        if (!QTest::qWaitForWindowActive(view.get())) {
            qFatal("the history window was never shown");
        }
        readWholeDay(*view);
    }

    // Runs the event loop until the view shows its whole day, and once more
    // for the layout of the rows that came last; answers the longest pass.
    static double readWholeDay(const ContentView& shown)
    {
        double longest = 0;
        bool more = true;
        while (more) {
            more = shown.itemListModel().canFetchMore({});
            QElapsedTimer pass;
            pass.start();
            QApplication::processEvents();
            longest = std::max(longest, double(pass.nsecsElapsed()) / 1e6);
        }
        return longest;
    }

    // The clock stands half an hour before midnight, so that the newest day, the
    // one the window shows first, holds nearly a whole day of items (about 14,000)
    // whatever the time the benchmark runs at, and the copies the benchmarks
    // make still fall on it.
    static TestStoreFixture::Options keepingAWeek()
    {
        TestStoreFixture::Options options;
        options.storedSettings = {{"retentionPeriod", 7}};
        options.now = double(QDateTime(QDate(2026, 3, 10), QTime(23, 30)).toSecsSinceEpoch());
        return options;
    }

    std::unique_ptr<ContentView> makeView()
    {
        ContentViewServices services;
        services.settings = &store.settings();
        services.store = &store.store();
        services.prompter = &prompter;
        auto made = std::make_unique<ContentView>(services);
        made->resize(1200, 820);
        return made;
    }

    void setSearch(const QString& text)
    {
        view->searchField()->setText(text);
        readWholeDay(*view);
    }

    // One copy, made late enough that the oldest item expires with it.
    void copyExpiringTheOldest(const QString& text)
    {
        store.clock().advance(spacing);
        store.store().add(text);
        QApplication::processEvents();
    }

    void waitForBackgroundWrites()
    {
        while (store.store().isBulkOperationRunning()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    TestStoreFixture store;
    NeverAsked prompter;
    std::unique_ptr<ContentView> view;
    int copies = 0;
};

Setup* setup = nullptr;

// One recorded copy that expires the oldest item, while the window shows the
// newest day, with or without a search: the store follows the purge as a
// delete and the window reads no day again.
void BM_CopyThatExpiresTheOldest(benchmark::State& state, QString search)
{
    setup->setSearch(search);
    const qint64 before = setup->store.store().totalItemCount();
    for (auto _ : state) {
        setup->copyExpiringTheOldest(QStringLiteral("copy %1").arg(setup->copies++));
    }
    state.counters["items_after"] = double(setup->store.store().totalItemCount());
    state.counters["items_before"] = double(before);
    setup->setSearch({});
}

// Delete, mask and a copy that purges, with a 50 MB item among the newest 200
// (the longest step is the figure that matters: "max_ms").
void BM_ChangeNextToA50MegabyteItem(benchmark::State& state, int change)
{
    ClipboardStore& store = setup->store.store();
    if (!store.items().first().isContentCut) {
        setup->store.clock().advance(spacing);
        store.add(QString(50'000'000, u'w'));
        setup->waitForBackgroundWrites();
    }
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // An item of the newest 200 after the big one, so that deleting it
        // makes the 201st move up.
        const ClipboardItem target = store.items().at(150);
        state.ResumeTiming();
        QElapsedTimer step;
        step.start();
        switch (change) {
        case 0:
            store.deleteItems({target.id});
            break;
        case 1:
            store.updateSensitivity(target.id, !target.isSensitive);
            break;
        default:
            setup->store.clock().advance(spacing);
            store.add(QStringLiteral("purging copy %1").arg(setup->copies++));
            break;
        }
        QApplication::processEvents();
        longest = std::max(longest, double(step.nsecsElapsed()) / 1e6);
    }
    state.counters["max_ms"] = longest;
}

// The window built and drawn over the whole history, as at its first showing,
// and shown again after it was hidden; the day it shows holds about 14,000
// items ("shown_rows"). The first drawing needs only the day's newest items;
// the rest of the day, read in parts once the window is drawn, is timed apart
// ("rest_ms", the longest; "rest_stall_ms", the longest pass of the event loop
// while it is read).
void BM_Showing(benchmark::State& state, bool again)
{
    double longestRest = 0;
    double longestStall = 0;
    std::unique_ptr<ContentView> view = setup->makeView();
    if (again) {
        view->show();
        Setup::readWholeDay(*view);
        view->hide();
        QApplication::processEvents();
    }
    for (auto _ : state) {
        if (!again) {
            view = setup->makeView();
        }
        view->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->grab());
        state.PauseTiming();
        QElapsedTimer rest;
        rest.start();
        longestStall = std::max(longestStall, Setup::readWholeDay(*view));
        longestRest = std::max(longestRest, double(rest.nsecsElapsed()) / 1e6);
        view->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["shown_rows"] = double(view->itemListModel().rowCount());
    state.counters["rest_ms"] = longestRest;
    state.counters["rest_stall_ms"] = longestStall;
}

BENCHMARK_CAPTURE(BM_CopyThatExpiresTheOldest, no_search, QString())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_CopyThatExpiresTheOldest, search, QStringLiteral("de"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK_CAPTURE(BM_Showing, first, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Showing, later, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ChangeNextToA50MegabyteItem, delete, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ChangeNextToA50MegabyteItem, mask, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ChangeNextToA50MegabyteItem, purging_copy, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

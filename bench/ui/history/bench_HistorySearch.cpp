// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "SampleTexts.h"
#include "TestStoreFixture.h"
#include "core/ClipboardStore.h"
#include "ui/history/ContentView.h"
#include "ui/history/HistoryBrowserController.h"
#include "ui/settings/ConfirmationPrompter.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int itemCount = 100'000;
constexpr int dayCount = 366;

class NeverAsked final : public ConfirmationPrompter
{
public:
    bool confirm(QWidget*, const Confirmation&) override { return false; }
};

// The history window, shown offscreen, over 100,000 items spread evenly over
// 366 days (273 a day), one in twenty of them sensitive.
struct Setup
{
    Setup() : store(keepingAYear())
    {
        const QList<QString> texts = sampleTexts(itemCount);
        QList<ClipboardItem> history;
        history.reserve(itemCount);
        const double span = (dayCount - 1) * 86'400.0;
        for (int i = 0; i < itemCount; ++i) {
            history.append(store.makeItem(texts[i], span * i / itemCount, i % 20 == 0));
        }
        store.seed(history);

        ContentViewServices services;
        services.settings = &store.settings();
        services.store = &store.store();
        services.prompter = &prompter;
        view = std::make_unique<ContentView>(services);
        view->resize(1200, 820);
        view->show();
        QApplication::setActiveWindow(view.get());
        if (!QTest::qWaitForWindowActive(view.get())) {
            qFatal("the history window was never shown");
        }
    }

    static TestStoreFixture::Options keepingAYear()
    {
        TestStoreFixture::Options options;
        options.storedSettings = {{"retentionPeriod", 366}};
        return options;
    }

    QLineEdit& search() { return *view->searchField(); }

    // One key press in the search field, and the window updated and painted.
    void type(QChar character)
    {
        QTest::keyClick(&search(), character.toLatin1());
        QApplication::processEvents();
    }
    void erase()
    {
        QTest::keyClick(&search(), Qt::Key_Backspace);
        QApplication::processEvents();
    }
    void setSearch(const QString& text)
    {
        search().setText(text);
        QApplication::processEvents();
    }

    TestStoreFixture store;
    NeverAsked prompter;
    std::unique_ptr<ContentView> view;
};

Setup* setup = nullptr;

// Typing the last character of a query (and, untimed, erasing it again) once
// the day index has been read: every keystroke after the first.
void BM_TypeOneCharacter(benchmark::State& state, QString prefix, QChar typed)
{
    setup->setSearch(prefix);
    setup->type(typed);
    setup->erase();
    for (auto _ : state) {
        setup->type(typed);
        state.PauseTiming();
        setup->erase();
        state.ResumeTiming();
    }
    setup->type(typed);
    state.counters["days"] = double(setup->view->controller().filteredDays().size());
    state.counters["rows"] = double(setup->view->controller().itemsForSelectedDay().size());
    setup->setSearch({});
}

// The first keystroke after the history changed, with the focus in the
// search field. Typed at once, it reads the history the change invalidated;
// typed after the window was idle for a moment, it finds it read ahead.
void BM_FirstCharacterAfterAStoreChange(benchmark::State& state, bool idleBefore)
{
    setup->setSearch({});
    setup->search().setFocus(Qt::OtherFocusReason);
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setup->store.store().add(QStringLiteral("fresh copy %1").arg(copy++));
        QApplication::processEvents();
        while (idleBefore && setup->view->controller().isReadingAhead()) {
            QApplication::processEvents();
        }
        state.ResumeTiming();
        setup->type(u'q');
        state.PauseTiming();
        setup->erase();
        state.ResumeTiming();
    }
    setup->search().clearFocus();
}

// A copy recorded while a search is shown: the window re-reads the history
// and filters it again.
void BM_StoreChangeWhileSearching(benchmark::State& state)
{
    setup->setSearch(QStringLiteral("de"));
    int copy = 0;
    for (auto _ : state) {
        setup->store.store().add(QStringLiteral("another copy %1").arg(copy++));
        QApplication::processEvents();
    }
    setup->setSearch({});
}

// A copy recorded while the window shows a day without a search.
void BM_StoreChangeWithoutSearch(benchmark::State& state)
{
    setup->setSearch({});
    int copy = 0;
    for (auto _ : state) {
        setup->store.store().add(QStringLiteral("plain copy %1").arg(copy++));
        QApplication::processEvents();
    }
}

// The window built and painted over the whole history, as at its first showing.
void BM_FirstShowing(benchmark::State& state)
{
    for (auto _ : state) {
        ContentViewServices services;
        services.settings = &setup->store.settings();
        services.store = &setup->store.store();
        services.prompter = &setup->prompter;
        ContentView view(services);
        view.resize(1200, 820);
        view.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0.0;
}

// The heap memory allocated and not freed, which unlike the resident memory
// does not depend on where the allocator finds room for it.
double heapInUseMegabytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

// Resident memory (VmRSS) of the whole process after one search has read every
// day (rss_mb; no day label holds the query), and the heap memory the search
// keeps (kept_mb). Registered
// first, so that no search has run before it. In this process the resident
// figure also holds what seeding the history freed and the search reuses:
// bench/ui/history/search-memory.sh measures the real program.
void BM_ResidentMemoryAfterSearch(benchmark::State& state)
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    const double heapBefore = heapInUseMegabytes();
    for (auto _ : state) {
        setup->setSearch(QStringLiteral("error"));
    }
    state.counters["rss_mb"] = residentMegabytes();
    state.counters["kept_mb"] = heapInUseMegabytes() - heapBefore;
    setup->setSearch({});
}

BENCHMARK(BM_ResidentMemoryAfterSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_TypeOneCharacter, common_first_letter, QString(), QChar(u'e'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypeOneCharacter, common_word, QStringLiteral("th"), QChar(u'e'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypeOneCharacter, rare_word, QStringLiteral("deplo"), QChar(u'y'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypeOneCharacter, no_match, QStringLiteral("zq"), QChar(u'x'))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstCharacterAfterAStoreChange, typed_at_once, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstCharacterAfterAStoreChange, typed_after_idle, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_StoreChangeWhileSearching)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StoreChangeWithoutSearch)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstShowing)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

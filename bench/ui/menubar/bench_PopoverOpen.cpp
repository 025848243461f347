// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "PopoverBenchSupport.h"
#include "SampleTexts.h"
#include "ui/menubar/MenuBarPopoverView.h"
#include "ui/menubar/MenuBarPreviewPanelController.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int itemCount = 100'000;
constexpr int dayCount = 366;

// The popover over 100,000 items spread over 366 days, one in twenty of them
// sensitive.
struct Setup : PopoverBench
{
    Setup() : PopoverBench(keepingAYear())
    {
        const QList<QString> texts = sampleTexts(itemCount);
        QList<ClipboardItem> history;
        history.reserve(itemCount);
        const double span = (dayCount - 1) * 86'400.0;
        for (int i = 0; i < itemCount; ++i) {
            history.append(store.makeItem(texts[i], span * i / itemCount, i % 20 == 0));
        }
        store.seed(history);
    }

    static TestStoreFixture::Options keepingAYear()
    {
        TestStoreFixture::Options options;
        options.storedSettings = {{"retentionPeriod", 366}};
        return options;
    }
};

Setup* setup = nullptr;

// From the hot-key press to the popover on screen with its list painted: the
// queued toggle, the 100 newest items read, the window shown and drawn.
void BM_HotKeyToPopoverDrawn(benchmark::State& state, QString searchText)
{
    setup->controller.popover().searchField()->setText(searchText);
    for (auto _ : state) {
        setup->grabber.press();
        setup->processUntilPainted();
        state.PauseTiming();
        setup->close();
        state.ResumeTiming();
    }
    setup->controller.popover().searchField()->clear();
}

// One character typed into the open popover's search, list redrawn.
void BM_TypeOneCharacter(benchmark::State& state)
{
    setup->grabber.press();
    setup->processUntilPainted();
    QLineEdit& search = *setup->controller.popover().searchField();
    for (auto _ : state) {
        QTest::keyClick(&search, 'e');
        setup->processUntilPainted();
        state.PauseTiming();
        search.clear();
        setup->processUntilPainted();
        state.ResumeTiming();
    }
    setup->close();
}

// Resting on an item: the card is sized from counts alone and lays out at
// most the first 10,000 characters, so a huge item costs little more than a
// short one.
void BM_PreviewCard(benchmark::State& state, QString content)
{
    setup->grabber.press();
    setup->processUntilPainted();
    const ClipboardItem item = setup->store.makeItem(content);
    MenuBarPreviewPanelController& preview = setup->controller.previewPanel();
    for (auto _ : state) {
        preview.showPreview(item, setup->controller.popover(), std::nullopt);
        QApplication::processEvents();
        state.PauseTiming();
        preview.hideNow();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    setup->close();
}

BENCHMARK_CAPTURE(BM_HotKeyToPopoverDrawn, no_search, QString())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HotKeyToPopoverDrawn, search_kept_from_last_time, QStringLiteral("the"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviewCard, short_text, QStringLiteral("a short copied text"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviewCard, five_megabytes_one_line, QString(5'000'000, u'x'))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PreviewCard, five_megabytes_in_lines,
                  QStringLiteral("a line of a long log file\n").repeated(190'000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

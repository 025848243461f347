// SPDX-License-Identifier: GPL-3.0-or-later
#include "SampleTexts.h"
#include "core/ClipboardTextHighlighter.h"
#include "core/SearchRule.h"

#include <benchmark/benchmark.h>

namespace {

const QList<QString>& historyOf100k()
{
    // Built on the first call and shared by the benchmarks below. Each of them calls this before
    // its timed loop, so generating the texts is not measured.
    static const QList<QString> texts = sampleTexts(100'000);
    return texts;
}

// One keystroke in the history window: the rule over every item.
void BM_SearchRuleOver100kItems(benchmark::State& state, const char* typed)
{
    const QList<QString>& texts = historyOf100k();
    // Normalized once, outside the loop, so that the timing covers only the matching.
    const QString query = SearchRule::normalizedQuery(QString::fromUtf8(typed));
    // One match before the timing starts, its result dropped, so that work done only on a first
    // call is not counted.
    SearchRule::matches(texts.first(), query);
    for (auto _ : state) {
        int hits = 0;
        for (const QString& text : texts) {
            hits += SearchRule::matches(text, query) ? 1 : 0;
        }
        // Keeps the compiler from dropping the matching, as nothing else uses the count.
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK_CAPTURE(BM_SearchRuleOver100kItems, oneLetter, "e")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchRuleOver100kItems, word, "Error")->Unit(benchmark::kMillisecond);
// The sample texts hold this word as "café", so the query differs from them in case.
BENCHMARK_CAPTURE(BM_SearchRuleOver100kItems, accentedWord, "CAFÉ")->Unit(benchmark::kMillisecond);
// No sample word contains this, so no text is counted as a hit.
BENCHMARK_CAPTURE(BM_SearchRuleOver100kItems, noMatch, "zzzz")->Unit(benchmark::kMillisecond);

// The popover highlights its 100 rows on each keystroke.
void BM_HighlightHundredRows(benchmark::State& state, const char* typed)
{
    const QList<QString> rows = historyOf100k().mid(0, 100);
    // Passed as typed, unlike the query of the search rule above, so whatever the highlighter does
    // to prepare it is timed for every row.
    const QString query = QString::fromUtf8(typed);
    for (auto _ : state) {
        qsizetype ranges = 0;
        for (const QString& row : rows) {
            ranges += ClipboardTextHighlighter::matchRanges(row, query).size();
        }
        benchmark::DoNotOptimize(ranges);
    }
}
BENCHMARK_CAPTURE(BM_HighlightHundredRows, word, "error")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HighlightHundredRows, accentedWord, "Café")->Unit(benchmark::kMicrosecond);

// The detail sheet highlights one item's whole text.
void BM_HighlightLongText(benchmark::State& state)
{
    QString text;
    for (const QString& row : historyOf100k()) {
        text += row;
        text += u'\n';
        // Checked after a whole row is added, so the text may pass the requested size by part of a
        // row. The size counts UTF-16 units, not bytes.
        if (text.size() >= state.range(0)) {
            break;
        }
    }
    const QString query = QStringLiteral("error");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipboardTextHighlighter::matchRanges(text, query));
    }
    // A QString unit takes two bytes: a text of 1,000,000 units counts as 2 MB per iteration.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_HighlightLongText)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// Storage figures on a history of 100,000 items spread over 366 days. Run on a
// Release build; every case but the capture step reports the median of five
// repetitions.
#include "StepTimes.h"
#include "core/ClipboardItemJson.h"
#include "core/Clock.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int historySize = 100000;
constexpr int historyDays = 366;
constexpr double secondsPerDay = 86400.0;

class FixedClock final : public Clock
{
public:
    explicit FixedClock(double now) : m_now(now) {}
    double now() const override { return m_now; }

private:
    double m_now;
};

// 2024-06-15 12:00 local time: the present of every case.
double presentSeconds()
{
    return double(QDateTime(QDate(2024, 6, 15), QTime(12, 0)).toSecsSinceEpoch());
}

FixedClock& benchClock()
{
    static FixedClock clock(presentSeconds());
    return clock;
}

// Texts of varied length, like copied words, lines and paragraphs.
QList<ClipboardItem> makeHistory()
{
    static const QString words[] = {
        QStringLiteral("invoice"),        QStringLiteral("https://example.org/a/long/path?q=1"),
        QStringLiteral("meeting at 10"),  QStringLiteral("git rebase -i HEAD~3"),
        QStringLiteral("Grüße aus Köln"), QStringLiteral("ssh deploy@10.0.0.12"),
        QStringLiteral("{\"key\": 42}"),  QStringLiteral("lorem ipsum dolor sit amet"),
    };
    const double spacing = historyDays * secondsPerDay / historySize;
    QList<ClipboardItem> items;
    items.reserve(historySize);
    for (int i = 0; i < historySize; ++i) {
        QString content;
        for (int w = 0; w <= i % 12; ++w)
            content += words[(i + w) % 8] + u' ';
        ClipboardItem item =
            ClipboardItem::create(content + QString::number(i), presentSeconds() - i * spacing);
        item.isSensitive = i % 20 == 0;
        items.append(item);
    }
    return items;
}

const QList<ClipboardItem>& history()
{
    static const QList<ClipboardItem> items = makeHistory();
    return items;
}

// A database holding the history, built once; each case works on its own copy.
class HistoryDatabase
{
public:
    static HistoryDatabase& shared()
    {
        static HistoryDatabase database;
        return database;
    }

    std::unique_ptr<SQLiteClipboardStorageEngine> openCopy(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QFile::copy(m_templatePath, path);
        return std::make_unique<SQLiteClipboardStorageEngine>(path, std::nullopt, benchClock());
    }

private:
    HistoryDatabase() : m_templatePath(m_dir.filePath(QStringLiteral("template.db")))
    {
        // Closing the only connection folds the write-ahead log into the file.
        SQLiteClipboardStorageEngine engine(m_templatePath, std::nullopt, benchClock());
        engine.replaceAllItems(history());
    }

    QTemporaryDir m_dir;
    QString m_templatePath;
};

QDateTime middleDay()
{
    return QDateTime::fromSecsSinceEpoch(qint64(presentSeconds() - 180 * secondsPerDay));
}

// Reports the median, the 99th percentile and the longest step as well: a slow
// write or a checkpoint falls on a few steps only. The steps follow each other
// faster than checkpoints finish, so the log never starts over by itself here
// and the committing connection checkpoints it once it reaches
// WalCheckpointer::longestLogPages. Under a busy disk:
// bench/disk-load.sh build/release/bench/storage/bench_storage --benchmark_filter=captureStep
void captureStep(benchmark::State& state)
{
    const auto engine = HistoryDatabase::shared().openCopy(QStringLiteral("capture.db"));
    double createdAt = presentSeconds();
    StepTimes steps;
    for (auto _ : state) {
        createdAt += 0.001;
        steps.time([&] {
            engine->insert(ClipboardItem::create(QStringLiteral("copied text"), createdAt));
            engine->purgeExpiredItems(historyDays);
            benchmark::DoNotOptimize(engine->loadRecentItems(200));
        });
    }
    steps.report(state);
}

void dayList(benchmark::State& state)
{
    const auto engine = HistoryDatabase::shared().openCopy(QStringLiteral("read.db"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->loadDayBuckets());
}

void dayCount(benchmark::State& state)
{
    const auto engine = HistoryDatabase::shared().openCopy(QStringLiteral("read.db"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->itemCount(middleDay()));
}

void dayItems(benchmark::State& state)
{
    const auto engine = HistoryDatabase::shared().openCopy(QStringLiteral("read.db"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->loadItems(middleDay()));
}

void allItems(benchmark::State& state)
{
    const auto engine = HistoryDatabase::shared().openCopy(QStringLiteral("read.db"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->loadAllItems());
}

void replaceAll(benchmark::State& state)
{
    const auto engine = HistoryDatabase::shared().openCopy(QStringLiteral("replace.db"));
    for (auto _ : state)
        engine->replaceAllItems(history());
}

void jsonEncode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(ClipboardItemJson::encodeArray(history())).toJson());
}

void jsonDecode(benchmark::State& state)
{
    const QByteArray document = QJsonDocument(ClipboardItemJson::encodeArray(history())).toJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClipboardItemJson::decodeDocument(document));
}

void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

// Enough steps for a dozen checkpoints, each repetition reported.
BENCHMARK(captureStep)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);
BENCHMARK(dayList)->Apply(configure);
BENCHMARK(dayCount)->Apply(configure)->Unit(benchmark::kMicrosecond);
BENCHMARK(dayItems)->Apply(configure);
BENCHMARK(allItems)->Apply(configure);
BENCHMARK(replaceAll)->Apply(configure);
BENCHMARK(jsonEncode)->Apply(configure);
BENCHMARK(jsonDecode)->Apply(configure);

BENCHMARK_MAIN();

#include "core/ClipboardStore.h"
#include "core/Clock.h"
#include "core/Pasteboard.h"
#include "settings/AppSettings.h"
#include "settings/LoginItemService.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

// What a large copy costs once its text has been read: the capture step on
// the user-interface thread (the longest the event loop waits, and the time
// until the item is stored, which are the same step), and the resident memory
// after it and after the item is deleted.

namespace {

class NoLoginItem final : public LoginItemService
{
public:
    QString registerLoginItem() override { return {}; }
    QString unregisterLoginItem() override { return {}; }
};

class QuietPasteboard final : public Pasteboard
{
public:
    long long changeCount() const override { return 0; }
    std::optional<QString> text() const override { return std::nullopt; }
    void clearAndWriteText(const QString&) override {}
    bool setChangeListener(std::function<void()>) override { return false; }
};

class SteppingClock final : public Clock
{
public:
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now = SystemClock::instance().now();
};

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

struct Store
{
    QTemporaryDir folder;
    NoLoginItem loginItem;
    std::unique_ptr<AppSettings> settings;
    QuietPasteboard pasteboard;
    SteppingClock clock;
    std::unique_ptr<ClipboardStore> store;

    Store()
    {
        auto defaults = std::make_unique<QSettings>(
            folder.filePath(QStringLiteral("Wrenfold.conf")), QSettings::IniFormat);
        defaults->setValue(QStringLiteral("startMonitoringImmediately"), false);
        defaults->setValue(QStringLiteral("captureMode"), QStringLiteral("recordEveryCopy"));
        settings =
            std::make_unique<AppSettings>(std::move(defaults), loginItem, [] { return false; });
        store = std::make_unique<ClipboardStore>(
            *settings, pasteboard, clock, ClipboardStorePaths::inDataFolder(folder.path()),
            [this](const QString& path, const std::optional<QString>& legacy) {
                return std::make_unique<SQLiteClipboardStorageEngine>(path, legacy, clock);
            });
    }

    // Milliseconds the capture step held the thread.
    double add(const QString& text)
    {
        clock.advance(1);
        QElapsedTimer step;
        step.start();
        store->add(text);
        return double(step.nsecsElapsed()) / 1e6;
    }
};

QString singleLine(qsizetype bytes)
{
    QString text(bytes, u'x');
    for (qsizetype i = 0; i < bytes; i += 97)
        text[i] = u' ';
    text[0] = u'w';
    text[bytes - 1] = u'z';
    return text;
}

void BM_Capture50MegabyteCopy(benchmark::State& state)
{
    Store store;
    store.add(QStringLiteral("warm-up"));
    const double idle = residentMegabytes();
    double stepMs = 0;
    double after = 0;
    double afterDeletion = 0;
    for (auto _ : state) {
        stepMs = store.add(singleLine(50'000'000));
        after = residentMegabytes();
        store.store->deleteItems({store.store->items().first().id});
        afterDeletion = residentMegabytes();
    }
    state.counters["step_ms"] = stepMs;
    state.counters["idle_MB"] = idle;
    state.counters["rss_after_MB"] = after;
    state.counters["rss_after_delete_MB"] = afterDeletion;
}
BENCHMARK(BM_Capture50MegabyteCopy)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ThousandCopiesAfterA10MegabyteItem(benchmark::State& state)
{
    Store store;
    double longestMs = 0;
    double bigMs = 0;
    for (auto _ : state) {
        bigMs = store.add(singleLine(10'000'000));
        for (int i = 0; i < 1000; ++i)
            longestMs = std::max(longestMs, store.add(QStringLiteral("copy %1").arg(i)));
    }
    state.counters["big_step_ms"] = bigMs;
    state.counters["longest_later_step_ms"] = longestMs;
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_ThousandCopiesAfterA10MegabyteItem)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

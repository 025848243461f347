// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunBenchmarks.h"
#include "StoreBenchDoubles.h"
#include "core/ClipboardStore.h"
#include "settings/AppSettings.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

// What a large copy costs once its text or picture has been read: the longest the event
// loop waits while it is captured and written, the time until it is stored and
// listed, and the resident memory after it and after the item is deleted.

namespace {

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

    struct Capture
    {
        double longestStallMs = 0;
        double storedMs = 0;
        // The capture step alone: reading, the duplicate rule and handing over.
        double stepMs = 0;
    };

    // Captures the text and runs the event loop until the store lists it,
    // timing the gaps between beats of a 1 ms timer.
    Capture addAndWait(const QString& text)
    {
        return captureAndWait([&] { return add(text); },
                              [](const ClipboardItem& item) { return item.isContentCut; });
    }

    // The same for a picture copied by another application, from the poll
    // that reads it.
    Capture copyImageAndWait(const ClipboardImage& image)
    {
        return captureAndWait(
            [&] {
                clock.advance(1);
                pasteboard.copyImage(image);
                QElapsedTimer step;
                step.start();
                store->pollClipboard();
                return double(step.nsecsElapsed()) / 1e6;
            },
            [](const ClipboardItem& item) { return item.isImage(); });
    }

    Capture captureAndWait(const std::function<double()>& capture,
                           const std::function<bool(const ClipboardItem&)>& isListed)
    {
        Capture result;
        QElapsedTimer clockTime;
        clockTime.start();
        QElapsedTimer sinceBeat;
        sinceBeat.start();
        QEventLoop loop;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
            result.longestStallMs =
                std::max(result.longestStallMs, double(sinceBeat.nsecsElapsed()) / 1e6);
            sinceBeat.restart();
            if (!store->items().isEmpty() && isListed(store->items().first()) &&
                !store->isBulkOperationRunning()) {
                result.storedMs = double(clockTime.nsecsElapsed()) / 1e6;
                loop.quit();
            }
        });
        beat.start();
        result.stepMs = capture();
        result.longestStallMs = std::max(result.longestStallMs, result.stepMs);
        sinceBeat.restart();
        loop.exec();
        return result;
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
    Store::Capture capture;
    double after = 0;
    double afterDeletion = 0;
    for (auto _ : state) {
        capture = store.addAndWait(singleLine(50'000'000));
        after = residentMegabytes();
        store.store->deleteItems({store.store->items().first().id});
        afterDeletion = residentMegabytes();
    }
    state.counters["longest_stall_ms"] = capture.longestStallMs;
    state.counters["stored_ms"] = capture.storedMs;
    state.counters["idle_MB"] = idle;
    state.counters["rss_after_MB"] = after;
    state.counters["rss_after_delete_MB"] = afterDeletion;
}
BENCHMARK(BM_Capture50MegabyteCopy)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 3840 x 2160 screenshot as PNG is about 8 MB; random bytes stand in for it
// here, as decoding and the thumbnail belong to the clipboard reader.
void BM_Capture8MegabytePicture(benchmark::State& state)
{
    Store store;
    store.add(QStringLiteral("warm-up"));
    QByteArray bytes(8'000'000, Qt::Uninitialized);
    quint32 seed = 2166136261u;
    for (char& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    ClipboardImage image{QStringLiteral("image/png"), 3840, 2160, bytes,
                         QByteArray(12'000, 't'),     {}};
    Store::Capture capture;
    for (auto _ : state) {
        capture = store.copyImageAndWait(image);
        state.PauseTiming();
        store.store->deleteItems({store.store->items().first().id});
        image.data[0] = char(image.data[0] + 1);
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = capture.longestStallMs;
    state.counters["stored_ms"] = capture.storedMs;
    state.counters["capture_step_ms"] = capture.stepMs;
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_Capture8MegabytePicture)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ThousandCopiesAfterA10MegabyteItem(benchmark::State& state)
{
    Store store;
    double longestMs = 0;
    double bigMs = 0;
    for (auto _ : state) {
        bigMs = store.addAndWait(singleLine(10'000'000)).longestStallMs;
        for (int i = 0; i < 1000; ++i)
            longestMs = std::max(longestMs, store.add(QStringLiteral("copy %1").arg(i)));
    }
    state.counters["big_longest_stall_ms"] = bigMs;
    state.counters["longest_later_step_ms"] = longestMs;
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_ThousandCopiesAfterA10MegabyteItem)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The store writes large captures on a worker and hears back through the
    // event loop.
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

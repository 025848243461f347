// SPDX-License-Identifier: GPL-3.0-or-later
#include "../core/StoreBenchDoubles.h"
#include "NoisyScreenshot.h"
#include "PrivateXServer.h"
#include "RunBenchmarks.h"
#include "core/ClipboardStore.h"
#include "platform/ClipboardImageDecoder.h"
#include "platform/QtPasteboard.h"
#include "settings/AppSettings.h"
#include "storage/SQLiteClipboardStorageEngine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

// How long a large copy made in another application takes to read on X11:
// from the moment the owner has the text (xclip, as scripts copy, sending it
// in pieces by the INCR protocol) until the pasteboard has it ready for the
// store, beside `xclip -o` reading the same transfer on the same machine; and
// the same for a 4K screenshot copied as PNG, whose time includes reading its
// size from its header on the reader's thread, with the longest the
// user-interface thread's event loop went unserved meanwhile; and that
// screenshot from xclip owning it to stored and listed by the store, then to
// its thumbnail listed, as the program does it. Runs on an Xvfb of its own.

namespace {

QByteArray singleLine(qsizetype bytes)
{
    QByteArray text(bytes, 'x');
    for (qsizetype i = 0; i < bytes; i += 97) {
        text[i] = ' ';
    }
    text[0] = 'w';
    text[bytes - 1] = 'z';
    return text;
}

// xclip holding `bytes` on the clipboard as `type` until it is destroyed.
class XclipOwner
{
public:
    explicit XclipOwner(const QByteArray& bytes,
                        const QString& type = QStringLiteral("UTF8_STRING"))
    {
        m_process.start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                         QStringLiteral("clipboard"), QStringLiteral("-t"), type,
                         QStringLiteral("-i")});
        m_process.waitForStarted();
        m_process.write(bytes);
        while (m_process.bytesToWrite() > 0 && m_process.waitForBytesWritten(-1)) {
        }
        // xclip takes the clipboard as soon as its input ends.
        m_process.closeWriteChannel();
    }
    ~XclipOwner()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// The longest time the event loop of this thread went without serving a
// timer, while it lives.
class StallWatch
{
public:
    StallWatch()
    {
        m_sinceTick.start();
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_timer.start(2);
    }
    qint64 longestMs() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Runs the event loop until the pasteboard's count moves; the seconds waited.
double waitForChange(QtPasteboard& pasteboard, long long before)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    pasteboard.setChangeListener([&] { loop.quit(); });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    if (pasteboard.changeCount() == before) {
        loop.exec();
    }
    pasteboard.setChangeListener({});
    return double(elapsed.nsecsElapsed()) / 1e9;
}

void BM_Read50MegabyteCopy(benchmark::State& state)
{
    const QByteArray text = singleLine(50'000'000);
    QtPasteboard pasteboard(QGuiApplication::clipboard());
    qsizetype length = 0;
    for (auto _ : state) {
        const long long before = pasteboard.changeCount();
        XclipOwner owner(text);
        state.SetIterationTime(waitForChange(pasteboard, before));
        length = pasteboard.text().value_or(QString()).size();
    }
    if (length != text.size()) {
        state.SkipWithError("the text read is not the one copied");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Read50MegabyteCopy)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_XclipOutput50MegabyteCopy(benchmark::State& state)
{
    const QByteArray text = singleLine(50'000'000);
    XclipOwner owner(text);
    // The first read also waits for xclip to take the clipboard.
    QProcess::execute(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                QStringLiteral("clipboard"), QStringLiteral("-t"),
                                                QStringLiteral("TARGETS")});
    for (auto _ : state) {
        QProcess reader;
        reader.setStandardOutputFile(QProcess::nullDevice());
        reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                               QStringLiteral("clipboard")});
        reader.waitForFinished(-1);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_XclipOutput50MegabyteCopy)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ReadScreenshotPng(benchmark::State& state)
{
    const QByteArray png = noisyScreenshotPng();
    QtPasteboard pasteboard(QGuiApplication::clipboard());
    qint64 longestStallMs = 0;
    bool exact = true;
    for (auto _ : state) {
        const long long before = pasteboard.changeCount();
        XclipOwner owner(png, QStringLiteral("image/png"));
        // Watched from the moment xclip has the picture: writing it to
        // xclip's input is the benchmark's own work.
        const StallWatch stalls;
        state.SetIterationTime(waitForChange(pasteboard, before));
        longestStallMs = std::max(longestStallMs, stalls.longestMs());
        const std::optional<ClipboardImage> image = pasteboard.image();
        exact = exact && image && image->data == png && image->width == 3840;
    }
    if (!exact) {
        state.SkipWithError("the picture read is not the one copied");
    }
    state.counters["megabytes"] = double(png.size()) / 1e6;
    state.counters["longest_stall_ms"] = double(longestStallMs);
}
BENCHMARK(BM_ReadScreenshotPng)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The store as the program opens it, on a database of its own, recording
// every copy (the same picture each time) and drawing thumbnails with the
// program's decoder.
struct RecordingStore
{
    QTemporaryDir folder;
    NoLoginItem loginItem;
    std::unique_ptr<AppSettings> settings;
    QtPasteboard pasteboard{QGuiApplication::clipboard()};
    std::unique_ptr<ClipboardStore> store;

    RecordingStore()
    {
        auto stored = std::make_unique<QSettings>(folder.filePath(QStringLiteral("Wrenfold.conf")),
                                                  QSettings::IniFormat);
        stored->setValue(QStringLiteral("captureMode"), QStringLiteral("recordEveryCopy"));
        settings =
            std::make_unique<AppSettings>(std::move(stored), loginItem, [] { return false; });
        store = std::make_unique<ClipboardStore>(
            *settings, pasteboard, SystemClock::instance(),
            ClipboardStorePaths::inDataFolder(folder.path()),
            [](const QString& path, const std::optional<QString>& legacy) {
                return std::make_unique<SQLiteClipboardStorageEngine>(path, legacy,
                                                                      SystemClock::instance());
            });
        store->setThumbnailMaker(&ClipboardImageDecoder::thumbnailOf);
        store->startMonitoring();
    }
};

void BM_CopyScreenshotToStored(benchmark::State& state)
{
    const QByteArray png = noisyScreenshotPng();
    RecordingStore recording;
    ClipboardStore& store = *recording.store;
    double storedMs = 0;
    double thumbnailMs = 0;
    qint64 longestStallMs = 0;
    for (auto _ : state) {
        const QSet<QUuid> before = [&] {
            QSet<QUuid> ids;
            for (const ClipboardItem& item : store.items()) {
                ids.insert(item.id);
            }
            return ids;
        }();
        const auto newest = [&]() -> const ClipboardItem* {
            if (store.items().isEmpty() || before.contains(store.items().first().id)) {
                return nullptr;
            }
            return &store.items().first();
        };
        // The last copy's owner has just gone, and the store looked then. A
        // copy made within the poll interval of the last look waits for its
        // end (a burst is read once per interval); a screenshot comes after
        // a quiet moment, and so does this one.
        QEventLoop quiet;
        QTimer::singleShot(ClipboardStore::pollIntervalMs * 3 / 2, &quiet, &QEventLoop::quit);
        quiet.exec();
        XclipOwner owner(png, QStringLiteral("image/png"));
        const StallWatch stalls;
        QElapsedTimer elapsed;
        elapsed.start();
        QEventLoop loop;
        storedMs = 0;
        const QMetaObject::Connection followed =
            QObject::connect(&store, &ClipboardStore::itemsChanged, &loop, [&] {
                const ClipboardItem* item = newest();
                if (item == nullptr || !item->isImage()) {
                    return;
                }
                if (storedMs == 0) {
                    storedMs = double(elapsed.nsecsElapsed()) / 1e6;
                }
                if (!item->image.thumbnail.isEmpty()) {
                    thumbnailMs = double(elapsed.nsecsElapsed()) / 1e6;
                    loop.quit();
                }
            });
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(followed);
        state.SetIterationTime(storedMs / 1e3);
        longestStallMs = std::max(longestStallMs, stalls.longestMs());
    }
    if (storedMs == 0 || thumbnailMs == 0) {
        state.SkipWithError("the picture was not stored with its thumbnail");
    }
    state.counters["thumbnail_listed_ms"] = thumbnailMs;
    state.counters["longest_stall_ms"] = double(longestStallMs);
}
BENCHMARK(BM_CopyScreenshotToStored)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoisyScreenshot.h"
#include "PrivateXServer.h"
#include "platform/QtPasteboard.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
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
// user-interface thread's event loop went unserved meanwhile. Runs on an Xvfb
// of its own.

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

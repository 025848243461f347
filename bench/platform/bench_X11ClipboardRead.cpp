// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateXServer.h"
#include "platform/QtPasteboard.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

// How long a large copy made in another application takes to read on X11:
// from the moment the owner has the text (xclip, as scripts copy, sending it
// in pieces by the INCR protocol) until the pasteboard has it ready for the
// store, beside `xclip -o` reading the same transfer on the same machine. Runs
// on an Xvfb of its own.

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

// xclip holding `text` on the clipboard until it is destroyed.
class XclipOwner
{
public:
    explicit XclipOwner(const QByteArray& text)
    {
        m_process.start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                         QStringLiteral("clipboard"), QStringLiteral("-i")});
        m_process.waitForStarted();
        m_process.write(text);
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

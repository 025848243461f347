// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "core/ClipboardItem.h"
#include "ui/history/ClipboardDetailSheet.h"
#include "ui/history/DetailImageView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 3840 x 2160 screenshot of about 8 MB: flat colour with a third of it
// photograph-like noise, which no PNG compresses.
ClipboardItem screenshot()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor(236, 238, 242));
    QRandomGenerator random(4);
    for (int y = 0; y < image.height(); ++y) {
        auto* pixels = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width() / 3; ++x) {
            pixels[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
    }
    ClipboardItem item =
        ClipboardItem::create(QStringLiteral("Image 3840 \u00d7 2160 (PNG)"), 1709733600.0);
    item.image.mimeType = QStringLiteral("image/png");
    item.image.width = image.width();
    item.image.height = image.height();
    item.image.thumbnail = png(image.scaled(ClipboardImage::thumbnailEdge,
                                            ClipboardImage::thumbnailEdge, Qt::KeepAspectRatio));
    item.image.data = png(image);
    return item;
}

struct Setup
{
    ClipboardItem picture = screenshot();
};

Setup* setup = nullptr;

// From the request to the sheet painted with its text: a 5 MB item on one
// line, as a log or a minified file copied whole.
void BM_OpenDetailSheet5MBSingleLine(benchmark::State& state, bool withSpaces)
{
    const QString line =
        withSpaces ? QStringLiteral("lorem ipsum dolor sit amet, ").repeated(5 * 1024 * 1024 / 28)
                   : QString(5 * 1024 * 1024, u'x');
    const ClipboardItem item = ClipboardItem::create(line + QStringLiteral(" end"), 1709733600.0);
    for (auto _ : state) {
        ClipboardDetailSheet sheet(item, QStringLiteral("end"), QColor(10, 132, 255), Qt::white,
                                   [] {}, {});
        sheet.resize(ClipboardDetailSheet::minimumSheetSize);
        sheet.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(sheet.grab());
    }
}

// From the request to the sheet painted with the thumbnail standing in (the
// event loop's longest wait: `Time`), and on to the whole picture decoded on
// a worker and painted (`whole_ms`).
void BM_OpenDetailSheet8MBPicture(benchmark::State& state)
{
    ClipboardItem listed = setup->picture;
    listed.image.data.clear();
    double wholeMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ClipboardDetailSheet sheet(
            listed, {}, QColor(10, 132, 255), Qt::white, [] {},
            [](const QUuid&) { return std::optional(setup->picture.image); });
        sheet.resize(ClipboardDetailSheet::minimumSheetSize);
        sheet.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(sheet.grab());
        state.PauseTiming();
        while (sheet.imageView()->isDecoding()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        benchmark::DoNotOptimize(sheet.grab());
        wholeMs += timer.nsecsElapsed() / 1e6;
        state.ResumeTiming();
    }
    state.counters["whole_ms"] = benchmark::Counter(wholeMs, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_OpenDetailSheet5MBSingleLine, no_spaces, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenDetailSheet5MBSingleLine, words, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_OpenDetailSheet8MBPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

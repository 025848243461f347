// SPDX-License-Identifier: GPL-3.0-or-later
#include "../WidgetBenchmarkMain.h"
#include "PopoverBenchSupport.h"
#include "TestPictures.h"
#include "core/ImageCaption.h"
#include "ui/common/ThumbnailCache.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int itemCount = 200;

// A screenshot-like picture of about 1 MB: a window of flat colours and lines
// of "text" beside a photograph (noise, which no PNG compresses).
ClipboardImage picture(int index)
{
    QRandomGenerator random(index);
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 90, 230));
    {
        QPainter painter(&image);
        painter.fillRect(80, 60, 1760, 960, Qt::white);
        for (int line = 0; line < 40; ++line) {
            painter.fillRect(120, 100 + line * 22, 200 + int(random.bounded(800)), 9,
                             QColor::fromHsv(int(random.bounded(360)), 40, 90));
        }
    }
    for (int y = 200; y < 800; ++y) {
        auto* pixels = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 1200; x < 1700; ++x) {
            pixels[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
    }
    ClipboardImage result;
    result.mimeType = QStringLiteral("image/png");
    result.width = image.width();
    result.height = image.height();
    result.data = TestPictures::encoded(image, "PNG");
    result.thumbnail = TestPictures::encoded(
        image.scaled(ClipboardImage::thumbnailEdge, ClipboardImage::thumbnailEdge,
                     Qt::KeepAspectRatio, Qt::SmoothTransformation),
        "PNG");
    result.digest = QCryptographicHash::hash(result.data, QCryptographicHash::Sha256);
    return result;
}

// The popover over a history of 200 pictures of about 1 MB each, one in
// twenty of them sensitive.
struct Setup : PopoverBench
{
    Setup()
    {
        QList<ClipboardItem> history;
        for (int i = 0; i < itemCount; ++i) {
            ClipboardItem item = store.makeItem({}, 60.0 * i, i % 20 == 0);
            item.image = picture(i);
            item.content = ImageCaption::of(item.image);
            history.append(item);
        }
        store.seed(history);
    }
};

Setup* setup = nullptr;

// From the hot-key press to the popover on screen with its list painted: the
// 100 newest pictures read with their thumbnails, the rows on screen decoded
// (first opening) or taken from the cache (every later one).
void BM_HotKeyToPopoverDrawn(benchmark::State& state, bool keepThumbnails)
{
    for (auto _ : state) {
        if (!keepThumbnails) {
            state.PauseTiming();
            ThumbnailCache::shared().clear();
            state.ResumeTiming();
        }
        setup->grabber.press();
        setup->processUntilPainted();
        state.PauseTiming();
        setup->close();
        state.ResumeTiming();
    }
}

// The popover's read alone: the 100 newest items with their thumbnails.
void BM_ReadNewestHundred(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(setup->store.store().recentItems(100));
    }
}

BENCHMARK_CAPTURE(BM_HotKeyToPopoverDrawn, thumbnails_decoded, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HotKeyToPopoverDrawn, thumbnails_cached, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNewestHundred)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setup);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoisyScreenshot.h"
#include "RunBenchmarks.h"
#include "platform/ClipboardImageDecoder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

// What a copied picture costs between the last byte read and the picture
// handed over: its header read on the clipboard reader's thread; and then
// what its thumbnail costs the store's thumbnail thread. A 4K screenshot as
// PNG, which is decoded whole for its thumbnail, beside the same picture as
// JPEG, which is decoded at an eighth of its size.

namespace {

const QByteArray& screenshotPng()
{
    static const QByteArray png = noisyScreenshotPng();
    return png;
}

const QByteArray& screenshotJpeg()
{
    static const QByteArray jpeg = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage::fromData(screenshotPng(), "PNG").save(&buffer, "JPG", 90);
        return bytes;
    }();
    return jpeg;
}

void BM_DescribeScreenshotPng(benchmark::State& state)
{
    std::optional<ClipboardImage> image;
    for (auto _ : state) {
        image = ClipboardImageDecoder::describe("image/png", screenshotPng());
        benchmark::DoNotOptimize(image);
    }
    if (!image || image->width != 3840 || image->height != 2160) {
        state.SkipWithError("the picture's size was not read");
        return;
    }
    state.counters["megabytes"] = double(screenshotPng().size()) / 1e6;
}
BENCHMARK(BM_DescribeScreenshotPng)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void makeThumbnails(benchmark::State& state, const QByteArray& type, const QByteArray& bytes)
{
    const std::optional<ClipboardImage> image = ClipboardImageDecoder::describe(type, bytes);
    QByteArray thumbnail;
    for (auto _ : state) {
        thumbnail = ClipboardImageDecoder::thumbnailOf(*image);
        benchmark::DoNotOptimize(thumbnail);
    }
    if (thumbnail.isEmpty()) {
        state.SkipWithError("the picture was not decoded");
        return;
    }
    state.counters["thumbnail_bytes"] = double(thumbnail.size());
}

void BM_ThumbnailOfScreenshotPng(benchmark::State& state)
{
    makeThumbnails(state, "image/png", screenshotPng());
}
BENCHMARK(BM_ThumbnailOfScreenshotPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ThumbnailOfScreenshotJpeg(benchmark::State& state)
{
    makeThumbnails(state, "image/jpeg", screenshotJpeg());
}
BENCHMARK(BM_ThumbnailOfScreenshotJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ConvertScreenshotJpegToPng(benchmark::State& state)
{
    ClipboardImage image;
    image.mimeType = QStringLiteral("image/jpeg");
    image.data = screenshotJpeg();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClipboardImageDecoder::toPng(image));
    }
}
BENCHMARK(BM_ConvertScreenshotJpegToPng)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoisyScreenshot.h"
#include "RunBenchmarks.h"
#include "platform/ClipboardImageDecoder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

// What a copied picture costs the clipboard reader's thread between the last
// byte read and the picture handed over: its size read and its thumbnail
// made. A 4K screenshot as PNG, which is decoded whole, beside the same
// picture as JPEG, which the reader decodes at an eighth of its size.

namespace {

QByteArray screenshotJpeg()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage::fromData(noisyScreenshotPng(), "PNG").save(&buffer, "JPG", 90);
    return bytes;
}

void decodeEach(benchmark::State& state, const QByteArray& type, const QByteArray& bytes)
{
    std::optional<ClipboardImage> image;
    for (auto _ : state) {
        image = ClipboardImageDecoder::decode(type, bytes);
        benchmark::DoNotOptimize(image);
    }
    if (!image || image->width != 3840 || image->height != 2160) {
        state.SkipWithError("the picture was not decoded");
        return;
    }
    state.counters["megabytes"] = double(bytes.size()) / 1e6;
    state.counters["thumbnail_bytes"] = double(image->thumbnail.size());
}

void BM_DecodeScreenshotPng(benchmark::State& state)
{
    static const QByteArray png = noisyScreenshotPng();
    decodeEach(state, "image/png", png);
}
BENCHMARK(BM_DecodeScreenshotPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DecodeScreenshotJpeg(benchmark::State& state)
{
    static const QByteArray jpeg = screenshotJpeg();
    decodeEach(state, "image/jpeg", jpeg);
}
BENCHMARK(BM_DecodeScreenshotJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

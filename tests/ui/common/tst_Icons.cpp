// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/Icons.h"

#include <QImage>
#include <QtTest>

namespace {

// Draws icons into images and judges them by their pixels, as no reference pictures are kept.
// coverage counts how much of an image is painted and whether the paint has the tint's colour,
// which tells a real symbol from a blank or a solid square. The other tests probe single points,
// compare two ways of rendering the same symbol, or look for the strongest alpha. The names of the
// symbols come from Icons itself, so a new symbol is tested without a change here.
struct Coverage
{
    // Pixels with an alpha above 128, that is, more than half covered.
    int opaque = 0;
    int total = 0;
    // Every visible pixel has the tint's colour (antialiased edges only fade).
    bool onlyTint = true;
};

Coverage coverage(const QImage& image, const QColor& tint)
{
    Coverage result;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            ++result.total;
            if (c.alpha() > 128) {
                ++result.opaque;
            }
            // Fainter pixels are left out, as their colour is imprecise after blending. Each
            // channel may be off by 3: a green of 132 accepts 129 to 135.
            if (c.alpha() > 200 &&
                (std::abs(c.red() - tint.red()) > 3 || std::abs(c.green() - tint.green()) > 3 ||
                 std::abs(c.blue() - tint.blue()) > 3)) {
                result.onlyTint = false;
            }
        }
    }
    return result;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySymbolRendersInItsTint_data();
    void everySymbolRendersInItsTint();
    void filledSymbolsKeepTheirCutOuts_data();
    void filledSymbolsKeepTheirCutOuts();
    void iconsAreSharpAtHighPixelRatios();
    void disabledIconsAreFaded();
    void unknownNamesGiveNothing();
    void applicationIconIsInColour();
};

void TestIcons::everySymbolRendersInItsTint_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : Icons::names()) {
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestIcons::everySymbolRendersInItsTint()
{
    QFETCH(QString, name);

    // Red, green and blue all differ, so swapped channels would show.
    const QColor tint(0x0a, 0x84, 0xff);
    const QPixmap pixmap = Icons::pixmap(name, tint, 24);
    QCOMPARE(pixmap.size(), QSize(24, 24));

    const Coverage drawn = coverage(pixmap.toImage(), tint);
    // A symbol, not an empty square nor a filled one.
    QVERIFY2(drawn.opaque > drawn.total / 20, qPrintable(QString::number(drawn.opaque)));
    // At 24 by 24 there are 576 pixels, so more than 28 and fewer than 432 of them must be
    // painted.
    QVERIFY2(drawn.opaque < drawn.total * 3 / 4, qPrintable(QString::number(drawn.opaque)));
    QVERIFY(drawn.onlyTint);
}

void TestIcons::filledSymbolsKeepTheirCutOuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("insideCutOut");
    QTest::addColumn<QPoint>("onFill");

    // Points on a 96-pixel rendering of the 24-unit drawing.
    QTest::newRow("star in the hexagon") << "star.hexagon.fill" << QPoint(48, 48) << QPoint(48, 10);
    // One unit of the drawing is four pixels here, so (42, 61) lies at (10.5, 15.25) in the
    // drawing, on the check mark's stroke.
    QTest::newRow("check in the circle")
        << "checkmark.circle.fill" << QPoint(42, 61) << QPoint(20, 48);
    QTest::newRow("check in the square")
        << "checkmark.square.fill" << QPoint(42, 61) << QPoint(16, 80);
}

void TestIcons::filledSymbolsKeepTheirCutOuts()
{
    QFETCH(QString, name);
    QFETCH(QPoint, insideCutOut);
    QFETCH(QPoint, onFill);

    const QImage image = Icons::pixmap(name, Qt::black, 96).toImage();
    // Exactly 0: the mark has to be a hole that shows the background, not a shape painted over the
    // fill.
    QCOMPARE(image.pixelColor(insideCutOut).alpha(), 0);
    QCOMPARE(image.pixelColor(onFill).alpha(), 255);
}

void TestIcons::iconsAreSharpAtHighPixelRatios()
{
    const QIcon icon = Icons::icon(QStringLiteral("gearshape"), Qt::black, 15);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(15, 15)});

    // At a ratio of 2, 15 logical pixels need 30 real ones; the size in logical pixels stays 15.
    const QPixmap doubled = icon.pixmap(QSize(15, 15), 2.0);
    QCOMPARE(doubled.size(), QSize(30, 30));
    QCOMPARE(doubled.devicePixelRatio(), 2.0);
    QCOMPARE(doubled.deviceIndependentSize(), QSizeF(15, 15));

    const QPixmap direct = Icons::pixmap(QStringLiteral("gearshape"), Qt::black, 15, 2.0);
    // Equal pixel for pixel, so the icon must draw itself afresh for the ratio; a 15-pixel picture
    // blown up would be blurred and differ.
    QCOMPARE(direct.toImage(), doubled.toImage());
}

void TestIcons::disabledIconsAreFaded()
{
    const QIcon icon = Icons::icon(QStringLiteral("trash"), Qt::black);
    // The highest alpha belongs to the solid inside of a symbol, so soft edges do not affect the
    // comparison.
    const auto strongestAlpha = [](const QImage& image) {
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                strongest = qMax(strongest, image.pixelColor(x, y).alpha());
            }
        }
        return strongest;
    };

    QCOMPARE(strongestAlpha(icon.pixmap(32, QIcon::Normal).toImage()), 255);
    // Even the most solid pixel has to drop below half strength.
    QVERIFY(strongestAlpha(icon.pixmap(32, QIcon::Disabled).toImage()) < 128);
}

void TestIcons::unknownNamesGiveNothing()
{
    // A name that is not in the set gives null results from both functions, which callers can test
    // for.
    QVERIFY(!Icons::contains(QStringLiteral("sparkles")));
    QVERIFY(Icons::icon(QStringLiteral("sparkles"), Qt::black).isNull());
    QVERIFY(Icons::pixmap(QStringLiteral("sparkles"), Qt::black, 16).isNull());
}

void TestIcons::applicationIconIsInColour()
{
    const QImage image =
        Icons::appIcon().pixmap(64).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(64, 64));
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts only solid pixels of a strong colour; greys, white and black have little or
            // no saturation.
            if (c.alpha() == 255 && c.hsvSaturation() > 128) {
                ++coloured;
            }
        }
    }
    // More than 1024 of the 4096 pixels, a quarter of the icon.
    QVERIFY2(coloured > 64 * 64 / 4, qPrintable(QString::number(coloured)));
    // Transparent outside the hexagon.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

// Pixmaps need a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(TestIcons)
#include "tst_Icons.moc"

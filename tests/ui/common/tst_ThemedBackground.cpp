// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySettings.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/ThemeApplier.h"
#include "ui/common/ThemedBackground.h"
#include "ui/common/ThemedBackgroundWidget.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>

namespace {

// Square, so that a line x + y = const is a line of equal palette-gradient
// colour, and large enough that the far corners lie beyond every radial layer.
constexpr int side = 1000;

// Paints one background straight into an offscreen image, with no widget involved. Two calls that
// differ in a single argument give pictures that can be compared pixel by pixel, which the accent
// tests rely on.
QImage render(BackgroundSurface surface, ThemeMode theme, AccentColorChoice accent,
              ColorScheme scheme)
{
    QImage image(side, side, QImage::Format_ARGB32);
    // A colour to show through: a pixel that paintBackground() leaves bare, or covers only partly,
    // keeps some magenta and misses its expected colour.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    paintBackground(painter, QRectF(0, 0, side, side), surface, theme, accent, scheme);
    return image;
}

QColor pixel(const QImage& image, QPoint point)
{
    return image.pixelColor(point);
}

QColor color(const Rgba& rgba)
{
    return Colors::toQColor(rgba);
}

// Channels within `tolerance` of each other; gradients are drawn in 8 bits.
bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    // Alpha gets no tolerance. The pixel must be fully opaque whatever the alpha of `expected`, so
    // a see-through background fails even when its colours match.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == 255;
}

// Lays `over` on an opaque `under` at the given strength, as the painter does with a translucent
// layer. A channel of 100 under 200 at 0.18 gives 100 * 0.82 + 200 * 0.18 = 118. The alpha stored
// in `over` itself is ignored.
QColor mix(const QColor& under, const QColor& over, double alpha)
{
    const auto channel = [alpha](int a, int b) {
        return qRound(a * (1.0 - alpha) + b * alpha);
    };
    return QColor(channel(under.red(), over.red()), channel(under.green(), over.green()),
                  channel(under.blue(), over.blue()));
}

// A layer's opacity at `distance` from its centre: full inside the start
// radius, fading linearly to nothing at the end radius.
double layerAlpha(double opacity, double start, double end, double distance)
{
    // With opacity 0.18 and radii 20 and 420, a distance of 220 gives (420 - 220) / 400 = 0.5 and
    // so 0.09. At 7 the quotient is 1.03 and at 435 it is negative; the clamp turns these into
    // full strength and nothing. `end` must be greater than `start`, or the division breaks down.
    return opacity * std::clamp((end - distance) / (end - start), 0.0, 1.0);
}

// A pixel on the diagonal from a corner towards the centre, about `distance`
// from the corner; `exactDistance` receives the distance of its centre.
QPoint alongDiagonal(QPoint corner, double distance, double* exactDistance)
{
    // The centre of the n-th diagonal pixel lies sqrt(2) * (n + 0.5) from the corner, and this
    // solves that for n. A wanted 7 gives 4.45, so n = 4 and an exact distance of 6.36. Callers
    // must work out the expected colour from the exact distance, not the wanted one. The lower
    // bound keeps tiny distances inside the image.
    const int steps = qMax(0, qRound(distance / std::sqrt(2.0) - 0.5));
    *exactDistance = std::sqrt(2.0) * (steps + 0.5);
    // A coordinate of 0 counts up from the near edge and any other value counts down from the far
    // one, so four steps from the corner (999, 0) lead to (995, 4).
    const int x = corner.x() == 0 ? steps : side - 1 - steps;
    const int y = corner.y() == 0 ? steps : side - 1 - steps;
    return {x, y};
}

// These are corners of the painted rectangle, not pixels: `side` is one past the last column or
// row. They have to be limited to side - 1 before a pixel is read there.
const QPoint topTrailing(side, 0);
const QPoint bottomLeading(0, side);
// On the same line of equal gradient colour as every point of the diagonal
// from the top-right corner, and beyond every layer's reach.
const QPoint untouchedBase(519, 480);

// Gives failure messages readable colours. Comparing these texts instead of the QColor objects
// also limits the comparison to the 8-bit channels, alpha included, whichever way each colour was
// made.
QString describe(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

} // namespace

// Holds the painted backgrounds to their colours and layer geometry by reading single pixels and
// comparing them with values computed by the helpers above. Most tests call paintBackground()
// through render(); the last two go through ThemedBackgroundWidget, to see that it takes up
// changed settings and repaints. Each function ending in `_data` supplies the rows for the test of
// the same name.
class TestThemedBackground : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainThemesFillFlat_data();
    void plainThemesFillFlat();
    void auroraGradientRunsCornerToCorner_data();
    void auroraGradientRunsCornerToCorner();
    void glowFadesFromTheTopRightCorner_data();
    void glowFadesFromTheTopRightCorner();
    void contentPaneHasNoGlow();
    void accentLayerFadesFromItsCorner_data();
    void accentLayerFadesFromItsCorner();
    void previewCardHasNoAccentLayer();
    void widgetFollowsSettingsAndItsAppearance();
    void widgetRepaintsWhenASettingChanges();
};

void TestThemedBackground::plainThemesFillFlat_data()
{
    QTest::addColumn<BackgroundSurface>("surface");
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<ColorScheme>("scheme");
    QTest::addColumn<QColor>("expected");

    using namespace ThemePalette;
    const QColor lightWindow = color(windowBackground(ColorScheme::light));
    const QColor darkWindow = color(windowBackground(ColorScheme::dark));
    // With the system theme, the scheme argument alone decides between the light and the dark
    // window colour.
    QTest::newRow("sidebar, system, light")
        << BackgroundSurface::sidebar << ThemeMode::system << ColorScheme::light << lightWindow;
    QTest::newRow("content pane, light")
        << BackgroundSurface::contentPane << ThemeMode::light << ColorScheme::light << lightWindow;
    QTest::newRow("popover, dark")
        << BackgroundSurface::popover << ThemeMode::dark << ColorScheme::dark << darkWindow;
    QTest::newRow("settings, system, dark")
        << BackgroundSurface::settings << ThemeMode::system << ColorScheme::dark << darkWindow;
    // The preview card is the one surface here that expects the control background instead of the
    // window background.
    QTest::newRow("preview card, light")
        << BackgroundSurface::previewCard << ThemeMode::light << ColorScheme::light
        << color(controlBackground(ColorScheme::light));
    QTest::newRow("preview card, dark")
        << BackgroundSurface::previewCard << ThemeMode::dark << ColorScheme::dark
        << color(controlBackground(ColorScheme::dark));
}

void TestThemedBackground::plainThemesFillFlat()
{
    QFETCH(BackgroundSurface, surface);
    QFETCH(ThemeMode, theme);
    QFETCH(ColorScheme, scheme);
    QFETCH(QColor, expected);

    // Red is passed to show that a plain theme takes no tint from the accent.
    const QImage image = render(surface, theme, AccentColorChoice::red, scheme);
    // The aurora layers start from corners, so a layer wrongly drawn on a plain theme would show
    // there first. The fill has no gradient, hence the exact comparison.
    for (const QPoint point : {QPoint(0, 0), QPoint(side - 1, 0), QPoint(0, side - 1),
                               QPoint(side - 1, side - 1), QPoint(side / 2, side / 2)}) {
        QCOMPARE(describe(pixel(image, point)), describe(expected));
    }
}

void TestThemedBackground::auroraGradientRunsCornerToCorner_data()
{
    QTest::addColumn<ThemeMode>("theme");
    // The rows come from the enumeration itself, so an aurora theme added later is tested without
    // a change here.
    for (const ThemeMode theme : allCases<ThemeMode>()) {
        if (ThemePalette::isAurora(theme)) {
            QTest::newRow(qPrintable(rawValue(theme))) << theme;
        }
    }
}

// The popover has a layer in the top-right and one in the bottom-left corner, reaching 420 and 380
// pixels. The three sampled points avoid both: the outer two are about 1000 pixels from either
// corner and the middle one about 707. What is read there is the bare gradient.
void TestThemedBackground::auroraGradientRunsCornerToCorner()
{
    QFETCH(ThemeMode, theme);

    const QList<Rgba> colors = ThemePalette::auroraBackgroundColors(theme);
    const QImage image =
        render(BackgroundSurface::popover, theme, AccentColorChoice::blue, ColorScheme::dark);

    QVERIFY2(near(pixel(image, {0, 0}), color(colors.at(0)), 2),
             qPrintable(describe(pixel(image, {0, 0}))));
    // The centre of this pixel is (499.5, 500.5), exactly on the line x + y = 1000 halfway along
    // the gradient, where the second colour stands unmixed.
    QVERIFY2(near(pixel(image, {499, 500}), color(colors.at(1)), 2),
             qPrintable(describe(pixel(image, {499, 500}))));
    QVERIFY2(near(pixel(image, {side - 1, side - 1}), color(colors.at(2)), 2),
             qPrintable(describe(pixel(image, {side - 1, side - 1}))));
}

// The expected geometry is written out as numbers, so a change to a layer's opacity or radii in
// the painting code has to be repeated here. The widest glow, 600, still ends short of
// `untouchedBase`, which is about 679 pixels from the corner.
void TestThemedBackground::glowFadesFromTheTopRightCorner_data()
{
    QTest::addColumn<BackgroundSurface>("surface");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("startRadius");
    QTest::addColumn<double>("endRadius");

    QTest::newRow("sidebar") << BackgroundSurface::sidebar << 0.18 << 20.0 << 420.0;
    QTest::newRow("popover") << BackgroundSurface::popover << 0.18 << 20.0 << 420.0;
    QTest::newRow("preview card") << BackgroundSurface::previewCard << 0.16 << 20.0 << 420.0;
    QTest::newRow("settings") << BackgroundSurface::settings << 0.28 << 20.0 << 600.0;
}

void TestThemedBackground::glowFadesFromTheTopRightCorner()
{
    QFETCH(BackgroundSurface, surface);
    QFETCH(double, opacity);
    QFETCH(double, startRadius);
    QFETCH(double, endRadius);

    const ThemeMode theme = ThemeMode::auroraBlueDark;
    const QImage image = render(surface, theme, AccentColorChoice::yellow, ColorScheme::dark);
    // The base is read from the same picture. All points sampled below share its gradient colour,
    // so the gradient itself need not be computed. The yellow accent in the opposite corner
    // reaches neither the base nor these points.
    const QColor base = pixel(image, untouchedBase);
    const QColor glow = color(ThemePalette::auroraGlowColor(theme));

    // The distances cover the full-strength core, the start of the fade, its middle, its tail and
    // a point past the end. For the sidebar they are 7, 60, 220, 380 and 435.
    for (const double wanted :
         {7.0, startRadius + 40, (startRadius + endRadius) / 2, endRadius - 40, endRadius + 15}) {
        double distance = 0;
        const QPoint point = alongDiagonal({side - 1, 0}, wanted, &distance);
        const QColor expected =
            mix(base, glow, layerAlpha(opacity, startRadius, endRadius, distance));
        QVERIFY2(near(pixel(image, point), expected, 2),
                 qPrintable(QStringLiteral("at %1 px: %2, expected %3")
                                .arg(distance)
                                .arg(describe(pixel(image, point)), describe(expected))));
    }
}

void TestThemedBackground::contentPaneHasNoGlow()
{
    // The ember glow is orange-red; the faint blue accent of the content pane
    // sits in the same corner and can only lower the red channel there.
    const QImage image = render(BackgroundSurface::contentPane, ThemeMode::auroraEmberDark,
                                AccentColorChoice::blue, ColorScheme::dark);
    // Pixel (995, 4) lies on the gradient line of `untouchedBase`, as 995 + 4 = 519 + 480, so only
    // a layer on top can make the two differ. It is about 6 pixels from the corner, where a glow
    // would be at full strength.
    const QColor corner = pixel(image, {side - 5, 4});
    const QColor base = pixel(image, untouchedBase);

    QVERIFY2(corner.red() <= base.red() + 1,
             qPrintable(describe(corner) + QStringLiteral(" against ") + describe(base)));
}

// The content pane has its accent layer at the top right, the other surfaces at the bottom left.
// The preview card has no row because it has no such layer.
void TestThemedBackground::accentLayerFadesFromItsCorner_data()
{
    QTest::addColumn<BackgroundSurface>("surface");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<double>("startRadius");
    QTest::addColumn<double>("endRadius");

    QTest::newRow("sidebar") << BackgroundSurface::sidebar << bottomLeading << 0.08 << 20.0
                             << 380.0;
    QTest::newRow("content pane") << BackgroundSurface::contentPane << topTrailing << 0.05 << 30.0
                                  << 700.0;
    QTest::newRow("popover") << BackgroundSurface::popover << bottomLeading << 0.12 << 20.0
                             << 380.0;
    QTest::newRow("settings") << BackgroundSurface::settings << bottomLeading << 0.12 << 20.0
                              << 650.0;
}

void TestThemedBackground::accentLayerFadesFromItsCorner()
{
    QFETCH(BackgroundSurface, surface);
    QFETCH(QPoint, corner);
    QFETCH(double, opacity);
    QFETCH(double, startRadius);
    QFETCH(double, endRadius);

    // Only the accent layer differs between the two pictures, so their
    // difference is the layer's opacity times the difference of the accents.
    const ThemeMode theme = ThemeMode::auroraGoldLight;
    const ColorScheme scheme = ColorScheme::light;
    const QImage withYellow = render(surface, theme, AccentColorChoice::yellow, scheme);
    const QImage withBlue = render(surface, theme, AccentColorChoice::blue, scheme);
    const QColor yellow = Colors::accent(AccentColorChoice::yellow, scheme);
    const QColor blue = Colors::accent(AccentColorChoice::blue, scheme);
    // Turns the rectangle's corner into its nearest pixel: (0, 1000) becomes (0, 999).
    const QPoint cornerPixel(qMin(corner.x(), side - 1), qMin(corner.y(), side - 1));

    for (const double wanted :
         {7.0, (startRadius + endRadius) / 2, endRadius - 40, endRadius + 15}) {
        double distance = 0;
        const QPoint point = alongDiagonal(cornerPixel, wanted, &distance);
        const double alpha = layerAlpha(opacity, startRadius, endRadius, distance);
        const int redDifference = pixel(withYellow, point).red() - pixel(withBlue, point).red();
        const int blueDifference = pixel(withYellow, point).blue() - pixel(withBlue, point).blue();
        // Blending gives base * (1 - alpha) + accent * alpha in both pictures, so the base drops
        // out of the difference. The sign is kept, so swapped accents would fail too. Each picture
        // is rounded to 8 bits on its own, which the tolerance of 2 absorbs.
        const int expectedRed = qRound(alpha * (yellow.red() - blue.red()));
        const int expectedBlue = qRound(alpha * (yellow.blue() - blue.blue()));
        QVERIFY2(std::abs(redDifference - expectedRed) <= 2 &&
                     std::abs(blueDifference - expectedBlue) <= 2,
                 qPrintable(QStringLiteral("at %1 px: red %2 blue %3, expected %4 and %5")
                                .arg(distance)
                                .arg(redDifference)
                                .arg(blueDifference)
                                .arg(expectedRed)
                                .arg(expectedBlue)));
    }
}

void TestThemedBackground::previewCardHasNoAccentLayer()
{
    const QImage withYellow = render(BackgroundSurface::previewCard, ThemeMode::auroraBlueLight,
                                     AccentColorChoice::yellow, ColorScheme::light);
    const QImage withRed = render(BackgroundSurface::previewCard, ThemeMode::auroraBlueLight,
                                  AccentColorChoice::red, ColorScheme::light);
    // Compares whole pictures without tolerance: a single pixel that depends on the accent fails
    // the test.
    QCOMPARE(withYellow, withRed);
}

void TestThemedBackground::widgetFollowsSettingsAndItsAppearance()
{
    // Owns the settings that the widget refers to, so it is declared first and destroyed last.
    MemorySettings memory;
    AppSettings& settings = memory.settings();
    ThemedBackgroundWidget widget(BackgroundSurface::settings, settings);
    widget.resize(side, side);
    ThemeApplier::follow(&widget, settings);

    // The widget is never shown; grab() renders it on demand. This checks which colours it uses
    // after a change, not that it asks for a repaint, which is left to the next test.
    settings.setThemeMode(ThemeMode::dark);
    QCOMPARE(describe(widget.grab().toImage().pixelColor(500, 500)),
             describe(color(ThemePalette::windowBackground(ColorScheme::dark))));

    settings.setThemeMode(ThemeMode::light);
    QCOMPARE(describe(widget.grab().toImage().pixelColor(500, 500)),
             describe(color(ThemePalette::windowBackground(ColorScheme::light))));

    settings.setThemeMode(ThemeMode::auroraEmberDark);
    // This corner is about 1000 pixels from both layers of the settings surface, which end at 600
    // and 650, so it shows the first gradient colour alone.
    const QColor topLeft = widget.grab().toImage().pixelColor(0, 0);
    QVERIFY2(near(topLeft,
                  color(ThemePalette::auroraBackgroundColors(ThemeMode::auroraEmberDark).at(0)), 2),
             qPrintable(describe(topLeft)));
}

void TestThemedBackground::widgetRepaintsWhenASettingChanges()
{
    MemorySettings memory;
    AppSettings& settings = memory.settings();
    settings.setThemeMode(ThemeMode::auroraBlueDark);
    ThemedBackgroundWidget widget(BackgroundSurface::popover, settings);
    widget.resize(390, 540);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    int paints = 0;
    struct PaintCounter : QObject
    {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++*count;
            }
            // Lets the event through, so that the widget still paints while it is being counted.
            return false;
        }
    } counter(&paints);
    widget.installEventFilter(&counter);
    // Works off the paint events left over from showing the window before the count is reset.
    // Otherwise one of those could pass for the repaint caused by the setting.
    QCoreApplication::processEvents();
    paints = 0;

    settings.setAccentColorChoice(AccentColorChoice::red);
    // The repaint may arrive only through the event loop, so this waits for it. It has to come
    // before the first grab(), which sends the widget a paint event of its own.
    QTRY_VERIFY(paints > 0);
    // About 3.5 pixels from the bottom-left corner of the 390 x 540 widget, inside the 20 pixel
    // core where the popover's accent is strongest.
    const QColor bottomLeft = widget.grab().toImage().pixelColor(2, 537);
    settings.setAccentColorChoice(AccentColorChoice::blue);
    QVERIFY(widget.grab().toImage().pixelColor(2, 537) != bottomLeft);
}

QTEST_MAIN(TestThemedBackground)
#include "tst_ThemedBackground.moc"

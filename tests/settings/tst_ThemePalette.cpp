// SPDX-License-Identifier: GPL-3.0-or-later
#include "RgbaToString.h"
#include "settings/ThemePalette.h"

#include <QtTest>

namespace {

// Gives the optional scheme a text form, so that "no scheme" fits in the same column as the two
// real ones and a mismatch prints readable words.
QString schemeName(std::optional<ColorScheme> scheme)
{
    // The empty case has to be handled first, because dereferencing an empty optional below would
    // be undefined behavior.
    if (!scheme) {
        return QStringLiteral("none");
    }
    return *scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

// Checks how ThemePalette classes each theme and which colors it returns. The Aurora themes must
// give exact background and glow colors, while the plain ones must give an empty list and a glow
// with zero alpha.
class TestThemePalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void themeClassesAndForcedAppearance_data();
    void themeClassesAndForcedAppearance();
    void auroraPalettes_data();
    void auroraPalettes();
    void plainThemesHaveNoPaletteAndAClearGlow_data();
    void plainThemesHaveNoPaletteAndAClearGlow();
};

// The scheme column holds the words that schemeName returns, so the spelling here and there must
// stay the same.
void TestThemePalette::themeClassesAndForcedAppearance_data()
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<bool>("aurora");
    QTest::addColumn<QString>("scheme");

    // The system theme forces no appearance, hence "none", whereas the plain light and dark themes
    // each force their own.
    QTest::newRow("system") << ThemeMode::system << false << "none";
    QTest::newRow("light") << ThemeMode::light << false << "light";
    QTest::newRow("dark") << ThemeMode::dark << false << "dark";
    // The Aurora themes come in light and dark variants, and each must force the scheme that its
    // name ends with.
    QTest::newRow("auroraBlueLight") << ThemeMode::auroraBlueLight << true << "light";
    QTest::newRow("auroraBlueDark") << ThemeMode::auroraBlueDark << true << "dark";
    QTest::newRow("auroraEmberLight") << ThemeMode::auroraEmberLight << true << "light";
    QTest::newRow("auroraEmberDark") << ThemeMode::auroraEmberDark << true << "dark";
    QTest::newRow("auroraGoldLight") << ThemeMode::auroraGoldLight << true << "light";
    QTest::newRow("auroraGoldDark") << ThemeMode::auroraGoldDark << true << "dark";
}

void TestThemePalette::themeClassesAndForcedAppearance()
{
    QFETCH(ThemeMode, theme);
    QFETCH(bool, aurora);
    QFETCH(QString, scheme);

    QCOMPARE(ThemePalette::isAurora(theme), aurora);
    // The optional goes through schemeName first. For auroraBlueDark it holds ColorScheme::dark,
    // which becomes "dark" and equals the row's text.
    QCOMPARE(schemeName(ThemePalette::preferredColorScheme(theme)), scheme);
}

// Colors are written out as numbers instead of being taken from the palette, so a change to any
// one of them there must be repeated here.
void TestThemePalette::auroraPalettes_data()
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<QList<Rgba>>("colors");
    QTest::addColumn<Rgba>("glow");

    // Each inner group is one color given by three components, with alpha left at its default. The
    // list is the background and the single color after it is the glow.
    QTest::newRow("blue light") << ThemeMode::auroraBlueLight
                                << QList<Rgba>{{0.98, 0.99, 1.00},
                                               {0.95, 0.97, 1.00},
                                               {0.92, 0.94, 0.99}}
                                << Rgba{0.38, 0.50, 0.96};
    // The dark variant has its own glow as well as its own background, so neither can be derived
    // from the light row.
    QTest::newRow("blue dark") << ThemeMode::auroraBlueDark
                               << QList<Rgba>{{0.06, 0.08, 0.14},
                                              {0.09, 0.12, 0.21},
                                              {0.15, 0.10, 0.28}}
                               << Rgba{0.46, 0.58, 1.00};
    QTest::newRow("ember light") << ThemeMode::auroraEmberLight
                                 << QList<Rgba>{{1.00, 0.98, 0.97},
                                                {1.00, 0.95, 0.93},
                                                {0.99, 0.92, 0.90}}
                                 << Rgba{1.00, 0.53, 0.34};
    QTest::newRow("ember dark") << ThemeMode::auroraEmberDark
                                << QList<Rgba>{{0.15, 0.07, 0.07},
                                               {0.21, 0.10, 0.09},
                                               {0.28, 0.12, 0.09}}
                                << Rgba{1.00, 0.45, 0.28};
    QTest::newRow("gold light") << ThemeMode::auroraGoldLight
                                << QList<Rgba>{{1.00, 0.99, 0.95},
                                               {0.99, 0.97, 0.90},
                                               {0.97, 0.94, 0.84}}
                                << Rgba{0.83, 0.64, 0.28};
    QTest::newRow("gold dark") << ThemeMode::auroraGoldDark
                               << QList<Rgba>{{0.14, 0.10, 0.06},
                                              {0.20, 0.15, 0.08},
                                              {0.28, 0.20, 0.10}}
                               << Rgba{0.91, 0.74, 0.35};
}

void TestThemePalette::auroraPalettes()
{
    QFETCH(ThemeMode, theme);
    QFETCH(QList<Rgba>, colors);
    QFETCH(Rgba, glow);

    // The lists must agree in length and order, so the same three colors in another sequence would
    // fail.
    QCOMPARE(ThemePalette::auroraBackgroundColors(theme), colors);
    QCOMPARE(ThemePalette::auroraGlowColor(theme), glow);
}

// These are the three themes that themeClassesAndForcedAppearance expects not to be Aurora. A new
// plain theme needs a row in both tables.
void TestThemePalette::plainThemesHaveNoPaletteAndAClearGlow_data()
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::newRow("system") << ThemeMode::system;
    QTest::newRow("light") << ThemeMode::light;
    QTest::newRow("dark") << ThemeMode::dark;
}

void TestThemePalette::plainThemesHaveNoPaletteAndAClearGlow()
{
    QFETCH(ThemeMode, theme);

    // An empty list is the answer for a theme without a palette, so callers can test for that
    // instead of asking isAurora first.
    QVERIFY(ThemePalette::auroraBackgroundColors(theme).isEmpty());
    // QCOMPARE allows floating-point numbers only a relative tolerance, which shrinks to nothing
    // at zero. Even a very faint glow would therefore fail.
    QCOMPARE(ThemePalette::auroraGlowColor(theme).alpha, 0.0);
}

// Colors are compared as plain values, so this too runs without a GUI application.
QTEST_GUILESS_MAIN(TestThemePalette)
#include "tst_ThemePalette.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySettings.h"
#include "settings/AppSettings.h"
#include "settings/ThemePalette.h"
#include "ui/common/Colors.h"
#include "ui/common/SchemePalette.h"
#include "ui/common/ThemeApplier.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// Applies themes to real widgets and reads their palettes back to see which appearance they ended
// up with. DesktopPalette plays the desktop by changing the application's palette, and Window
// supplies a parent with two children, so the tests can see a theme reach widgets it was not
// applied to directly. From there they cover a desktop that changes while windows are open, views
// nested in a host, menus, popups and dialogs, and a window tied to the settings. Appearances are
// compared by name, which makes a failure readable.
QString schemeName(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The appearance a widget actually shows, judged from the colour it fills with.
QString shownScheme(const QWidget& widget)
{
    return schemeName(Colors::colorScheme(widget.palette()));
}

// Plays the desktop switching to a light or dark palette, and back at the end.
class DesktopPalette
{
    // A copy would put the palette back a second time, at the wrong moment.
    Q_DISABLE_COPY_MOVE(DesktopPalette)

public:
    // Keeps the palette from before the test. The destructor restores it even when a failed check
    // leaves the test early, so the next test starts from the same state.
    DesktopPalette() : m_original(QApplication::palette()) {}
    ~DesktopPalette() { QApplication::setPalette(m_original); }

    void set(ColorScheme scheme)
    {
        // Not our own palettes: a desktop's differs from them.
        QPalette palette(scheme == ColorScheme::dark ? QColor(0x31, 0x36, 0x3b)
                                                     : QColor(0xef, 0xf0, 0xf1));
        // Changes the palette of the whole application, so widgets already open hear of it too.
        QApplication::setPalette(palette);
    }

private:
    QPalette m_original;
};

// A window with a button row and a text field, as the views build them.
struct Window
{
    // Has to stay the first member: the two below are created with it as their parent, and members
    // are initialised in order. It owns them, so they are plain pointers.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* field = new QLineEdit(window.get());
    QComboBox* picker = new QComboBox(window.get());

    Window()
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(field);
        layout->addWidget(picker);
        picker->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    }
};

} // namespace

class TestThemeApplier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void forcesTheThemesAppearance_data();
    void forcesTheThemesAppearance();
    void usesOurPalettesEvenWhenFollowingTheDesktop();
    void systemFollowsTheDesktopWhileRunning();
    void viewsInsideAWindowFollowTheDesktopToo();
    void windowsOpenedFromAThemedWindowShareItsAppearance();
    void unrelatedWindowsKeepTheDesktopAppearance();
    void followedWindowTakesEveryNewTheme();
};

// The fixed themes are paired with the opposite desktop, so a theme that was not applied would
// show the wrong appearance. Only the system rows are expected to agree with the desktop.
void TestThemeApplier::forcesTheThemesAppearance_data()
{
    QTest::addColumn<ThemeMode>("theme");
    QTest::addColumn<ColorScheme>("desktop");
    QTest::addColumn<QString>("expected");

    QTest::newRow("light on a dark desktop") << ThemeMode::light << ColorScheme::dark << "light";
    QTest::newRow("dark on a light desktop") << ThemeMode::dark << ColorScheme::light << "dark";
    QTest::newRow("aurora ember dark on a light desktop")
        << ThemeMode::auroraEmberDark << ColorScheme::light << "dark";
    QTest::newRow("aurora gold light on a dark desktop")
        << ThemeMode::auroraGoldLight << ColorScheme::dark << "light";
    QTest::newRow("system on a dark desktop") << ThemeMode::system << ColorScheme::dark << "dark";
    QTest::newRow("system on a light desktop")
        << ThemeMode::system << ColorScheme::light << "light";
}

void TestThemeApplier::forcesTheThemesAppearance()
{
    QFETCH(ThemeMode, theme);
    QFETCH(ColorScheme, desktop);
    QFETCH(QString, expected);

    DesktopPalette desktopPalette;
    desktopPalette.set(desktop);
    Window w;

    ThemeApplier::apply(w.window.get(), theme);

    QCOMPARE(schemeName(ThemeApplier::effectiveScheme(theme)), expected);
    QCOMPARE(shownScheme(*w.window), expected);
    // The theme was applied to the window alone; the field has to get it from there.
    QCOMPARE(shownScheme(*w.field), expected);
    const ColorScheme scheme = ThemeApplier::effectiveScheme(theme);
    // Beyond light or dark, the exact colours must be those of ThemePalette: Base behind text in
    // the field, Window behind the rest.
    QCOMPARE(w.field->palette().color(QPalette::Base),
             Colors::toQColor(ThemePalette::controlBackground(scheme)));
    QCOMPARE(w.window->palette().color(QPalette::Window),
             Colors::toQColor(ThemePalette::windowBackground(scheme)));
}

void TestThemeApplier::usesOurPalettesEvenWhenFollowingTheDesktop()
{
    DesktopPalette desktopPalette;
    desktopPalette.set(ColorScheme::dark);
    Window w;

    // The desktop is dark already, so light or dark would prove nothing here. Only the exact
    // window colour shows whose palette is in use.
    ThemeApplier::apply(w.window.get(), ThemeMode::system);

    // The themed backgrounds are painted with our fixed tints; the widgets on
    // them must match.
    QCOMPARE(w.window->palette().color(QPalette::Window),
             SchemePalette::palette(ColorScheme::dark).color(QPalette::Window));
}

void TestThemeApplier::systemFollowsTheDesktopWhileRunning()
{
    DesktopPalette desktopPalette;
    desktopPalette.set(ColorScheme::light);
    Window following;
    Window forced;
    ThemeApplier::apply(following.window.get(), ThemeMode::system);
    ThemeApplier::apply(forced.window.get(), ThemeMode::light);

    // Nothing is applied again after this; the change of palette alone has to reach the window
    // that follows.
    desktopPalette.set(ColorScheme::dark);

    QCOMPARE(ThemeApplier::desktopScheme(), ColorScheme::dark);
    QCOMPARE(shownScheme(*following.field), QStringLiteral("dark"));
    QCOMPARE(shownScheme(*forced.field), QStringLiteral("light"));

    // Going back shows that the window still follows after it has been given a palette once.
    desktopPalette.set(ColorScheme::light);
    QCOMPARE(shownScheme(*following.field), QStringLiteral("light"));
}

void TestThemeApplier::viewsInsideAWindowFollowTheDesktopToo()
{
    DesktopPalette desktopPalette;
    desktopPalette.set(ColorScheme::light);
    // The main window hosts its themed content; a forced view sits inside it.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    Window following;
    Window forced;
    // The layout makes host the parent, and so the owner, of the view. Without release() the view
    // would have two owners and be deleted twice.
    layout->addWidget(following.window.release());
    layout->addWidget(forced.window.release());
    // The unique_ptr is empty after release(), so the view is reached through its child.
    QWidget* followingView = following.field->parentWidget();
    ThemeApplier::apply(followingView, ThemeMode::system);
    ThemeApplier::apply(forced.field->parentWidget(), ThemeMode::dark);

    desktopPalette.set(ColorScheme::dark);
    QCOMPARE(shownScheme(*followingView), QStringLiteral("dark"));
    QCOMPARE(shownScheme(*following.field), QStringLiteral("dark"));
    QCOMPARE(following.field->palette().color(QPalette::Base),
             Colors::toQColor(ThemePalette::controlBackground(ColorScheme::dark)));

    // The picker is checked this time, and the forced view must stay dark through both changes.
    desktopPalette.set(ColorScheme::light);
    QCOMPARE(shownScheme(*following.picker), QStringLiteral("light"));
    QCOMPARE(shownScheme(*forced.field), QStringLiteral("dark"));
}

void TestThemeApplier::windowsOpenedFromAThemedWindowShareItsAppearance()
{
    DesktopPalette desktopPalette;
    desktopPalette.set(ColorScheme::light);
    Window w;
    ThemeApplier::apply(w.window.get(), ThemeMode::dark);
    w.window->show();
    // The menu and popup below are placed relative to this window, so it has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));

    QMenu menu(w.field);
    menu.addAction(QStringLiteral("Delete"));
    // popup() returns at once, where exec() would block the test until the menu closes.
    menu.popup(w.field->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(shownScheme(menu), QStringLiteral("dark"));
    menu.hide();

    w.picker->showPopup();
    // A combo box shows its list in a window of its own, which is reached through the view.
    QWidget* popup = w.picker->view()->window();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(shownScheme(*w.picker->view()), QStringLiteral("dark"));
    // An open popup grabs the input, so it is closed before the dialog opens.
    w.picker->hidePopup();

    // A dialog already open when the theme changes is re-themed with its owner.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Delete?"), QStringLiteral("Delete?"),
                        QMessageBox::Ok, w.window.get());
    // Deletes the box even when a check fails. The guard runs before w is destroyed, and the
    // QPointer turns null if the box has gone earlier, which makes the delete harmless.
    const auto closeBox = qScopeGuard([&box] { delete box; });
    box->show();
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(shownScheme(*box), QStringLiteral("dark"));
    ThemeApplier::apply(w.window.get(), ThemeMode::light);
    // Checked without waiting for events, so the open dialog must have changed by the time apply
    // returns.
    QCOMPARE(shownScheme(*box), QStringLiteral("light"));
}

void TestThemeApplier::unrelatedWindowsKeepTheDesktopAppearance()
{
    DesktopPalette desktopPalette;
    desktopPalette.set(ColorScheme::light);
    Window themed;
    ThemeApplier::apply(themed.window.get(), ThemeMode::dark);

    // Has no parent and is opened after the theme was applied, so it shows whether the theme leaks
    // into the rest of the application.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    QCOMPARE(shownScheme(other), QStringLiteral("light"));
}

void TestThemeApplier::followedWindowTakesEveryNewTheme()
{
    MemorySettings memory;
    AppSettings& settings = memory.settings();
    // Set before follow, which has to apply the theme already chosen and not just wait for the
    // next change.
    settings.setThemeMode(ThemeMode::auroraBlueDark);
    // Held by a pointer so that the window can be destroyed before the settings, in the middle of
    // the test.
    auto w = std::make_unique<Window>();

    ThemeApplier::follow(w->window.get(), settings);
    QCOMPARE(shownScheme(*w->field), QStringLiteral("dark"));

    // Only the setting changes; there is no further call to ThemeApplier.
    settings.setThemeMode(ThemeMode::auroraGoldLight);
    QCOMPARE(shownScheme(*w->field), QStringLiteral("light"));

    // Once the window is gone, a change reaches nothing that was destroyed.
    w.reset();
    // No check follows: the test passes if this call returns without touching the destroyed
    // window.
    settings.setThemeMode(ThemeMode::dark);
}

// Widgets and the application's palette need a QApplication, which this macro sets up before the
// tests.
QTEST_MAIN(TestThemeApplier)
#include "tst_ThemeApplier.moc"

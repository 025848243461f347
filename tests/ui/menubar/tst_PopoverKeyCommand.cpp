// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menubar/PopoverKeyCommand.h"

#include <QTest>

using Action = PopoverKeyCommand::Action;
using MaybeCommand = std::optional<PopoverKeyCommand>;
// Checks a table of key presses against the command PopoverKeyCommand::forKeys gives for them. A
// row carries the key with its modifiers, the keyboard's scan code and the expected result, where
// an empty optional means the press is no command. The data method fills the table first, then Qt
// Test runs the check once per row. Rows with scan code 0 must be decided by the key alone; the
// later ones cover layouts and keypad states where the key is not the digit printed on it.
Q_DECLARE_METATYPE(MaybeCommand)

class TestPopoverKeyCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysAndTheirCommands_data();
    void keysAndTheirCommands();
};

void TestPopoverKeyCommand::keysAndTheirCommands_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<MaybeCommand>("expected");

    // Rows count from 0 while the keys count from 1, so Alt+1 is expected as row 0 and Alt+9 as
    // row 8.
    const auto choose = [](int row, bool paste) {
        return MaybeCommand(PopoverKeyCommand{Action::chooseRow, row, paste});
    };
    // The keys do not tell which row is current, so the row field stays -1 and only the paste flag
    // separates Return from Shift+Return.
    const MaybeCommand current = PopoverKeyCommand{Action::chooseCurrentRow, -1, false};
    const MaybeCommand currentAndPaste = PopoverKeyCommand{Action::chooseCurrentRow, -1, true};

    QTest::newRow("return") << QKeyCombination(Qt::Key_Return) << 0u << current;
    // Qt reports the keypad's Enter as a key of its own and adds KeypadModifier, so neither may
    // stop the match.
    QTest::newRow("keypad enter") << QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter) << 0u
                                  << current;
    QTest::newRow("shift+return") << QKeyCombination(Qt::ShiftModifier, Qt::Key_Return) << 0u
                                  << currentAndPaste;
    QTest::newRow("shift+keypad enter")
        << QKeyCombination(Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Enter) << 0u
        << currentAndPaste;
    QTest::newRow("ctrl+return") << QKeyCombination(Qt::ControlModifier, Qt::Key_Return) << 0u
                                 << MaybeCommand();
    QTest::newRow("alt+1") << QKeyCombination(Qt::AltModifier, Qt::Key_1) << 0u << choose(0, false);
    QTest::newRow("alt+9") << QKeyCombination(Qt::AltModifier, Qt::Key_9) << 0u << choose(8, false);
    QTest::newRow("alt+keypad 4") << QKeyCombination(Qt::AltModifier | Qt::KeypadModifier,
                                                     Qt::Key_4)
                                  << 0u << choose(3, false);
    // There is no tenth shortcut: 0 gives no command at all, not row 9 or row -1.
    QTest::newRow("alt+0") << QKeyCombination(Qt::AltModifier, Qt::Key_0) << 0u << MaybeCommand();
    QTest::newRow("plain 1 is typed") << QKeyCombination(Qt::Key_1) << 0u << MaybeCommand();
    QTest::newRow("ctrl+1") << QKeyCombination(Qt::ControlModifier, Qt::Key_1) << 0u
                            << MaybeCommand();
    QTest::newRow("escape") << QKeyCombination(Qt::Key_Escape) << 0u
                            << MaybeCommand(PopoverKeyCommand{Action::close, -1, false});
    QTest::newRow("shift+escape") << QKeyCombination(Qt::ShiftModifier, Qt::Key_Escape) << 0u
                                  << MaybeCommand();

    // French AZERTY: the digit row types & é " ' ( - è _ ç without Shift.
    QTest::newRow("azerty alt+&") << QKeyCombination(Qt::AltModifier, Qt::Key_Ampersand) << 10u
                                  << choose(0, false);
    // In these rows the digit comes from the scan code: the row is the code minus 10, so 11 gives
    // row 1 and 18 gives row 8.
    QTest::newRow("azerty alt+é") << QKeyCombination(Qt::AltModifier, Qt::Key_Eacute) << 11u
                                  << choose(1, false);
    QTest::newRow("azerty alt+ç") << QKeyCombination(Qt::AltModifier, Qt::Key_Ccedilla) << 18u
                                  << choose(8, false);
    // Shift next to Alt is accepted here, since this layout needs Shift to produce the digit.
    QTest::newRow("azerty alt+shift+3")
        << QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_3) << 12u
        << choose(2, false);
    QTest::newRow("azerty alt+à is 0")
        << QKeyCombination(Qt::AltModifier, Qt::Key_Agrave) << 19u << MaybeCommand();
    QTest::newRow("azerty & alone is typed")
        << QKeyCombination(Qt::Key_Ampersand) << 10u << MaybeCommand();
    QTest::newRow("azerty ctrl+&")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Ampersand) << 10u << MaybeCommand();
    // Belgian: 6 is on §.
    QTest::newRow("belgian alt+§")
        << QKeyCombination(Qt::AltModifier, Qt::Key_section) << 15u << choose(5, false);
    // Without Num Lock the key arrives as Home, so only the scan code still says 7, which is row
    // 6.
    QTest::newRow("keypad 7 without num lock")
        << QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Home) << 79u
        << choose(6, false);
    QTest::newRow("azerty alt+a is no digit")
        << QKeyCombination(Qt::AltModifier, Qt::Key_A) << 24u << MaybeCommand();
}

void TestPopoverKeyCommand::keysAndTheirCommands()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(quint32, scanCode);
    QFETCH(MaybeCommand, expected);

    QVERIFY(PopoverKeyCommand::forKeys(keys, scanCode) == expected);
}

QTEST_APPLESS_MAIN(TestPopoverKeyCommand)
#include "tst_PopoverKeyCommand.moc"

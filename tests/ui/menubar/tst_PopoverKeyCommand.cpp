#include "ui/menubar/PopoverKeyCommand.h"

#include <QTest>

using Action = PopoverKeyCommand::Action;
using MaybeCommand = std::optional<PopoverKeyCommand>;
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
    QTest::addColumn<MaybeCommand>("expected");

    const auto choose = [](int row, bool paste) {
        return MaybeCommand(PopoverKeyCommand{Action::chooseRow, row, paste});
    };
    const MaybeCommand current = PopoverKeyCommand{Action::chooseCurrentRow, -1, false};
    const MaybeCommand currentAndPaste = PopoverKeyCommand{Action::chooseCurrentRow, -1, true};

    QTest::newRow("return") << QKeyCombination(Qt::Key_Return) << current;
    QTest::newRow("keypad enter") << QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter) << current;
    QTest::newRow("shift+return") << QKeyCombination(Qt::ShiftModifier, Qt::Key_Return)
                                  << currentAndPaste;
    QTest::newRow("shift+keypad enter")
        << QKeyCombination(Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Enter)
        << currentAndPaste;
    QTest::newRow("ctrl+return") << QKeyCombination(Qt::ControlModifier, Qt::Key_Return)
                                 << MaybeCommand();
    QTest::newRow("alt+1") << QKeyCombination(Qt::AltModifier, Qt::Key_1) << choose(0, false);
    QTest::newRow("alt+9") << QKeyCombination(Qt::AltModifier, Qt::Key_9) << choose(8, false);
    QTest::newRow("alt+keypad 4") << QKeyCombination(Qt::AltModifier | Qt::KeypadModifier,
                                                     Qt::Key_4)
                                  << choose(3, false);
    QTest::newRow("alt+0") << QKeyCombination(Qt::AltModifier, Qt::Key_0) << MaybeCommand();
    QTest::newRow("plain 1 is typed") << QKeyCombination(Qt::Key_1) << MaybeCommand();
    QTest::newRow("ctrl+1") << QKeyCombination(Qt::ControlModifier, Qt::Key_1) << MaybeCommand();
    QTest::newRow("escape") << QKeyCombination(Qt::Key_Escape)
                            << MaybeCommand(PopoverKeyCommand{Action::close, -1, false});
    QTest::newRow("shift+escape") << QKeyCombination(Qt::ShiftModifier, Qt::Key_Escape)
                                  << MaybeCommand();
}

void TestPopoverKeyCommand::keysAndTheirCommands()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(MaybeCommand, expected);

    QVERIFY(PopoverKeyCommand::forKeys(keys) == expected);
}

QTEST_APPLESS_MAIN(TestPopoverKeyCommand)
#include "tst_PopoverKeyCommand.moc"

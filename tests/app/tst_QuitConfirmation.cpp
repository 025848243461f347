// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeStoreFixture.h"
#include "app/QuitConfirmation.h"
#include "app/QuitShortcut.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Tests the step between a wish to quit and the end of the program: whether the user is asked,
// what the question box shows, which keys count as a request, and that a confirmed quit leaves the
// event loop. QuitConfirmation gets the question and the keyboard state as callables, so the
// decision tests need neither a dialog nor a keyboard. The message box test opens the real box and
// answers it through a MessageBoxAnswer, which has to be armed first. Stores are built with
// monitoring on, so that a stop can be seen.
FakeStoreFixture::FakeOptions monitoringOn()
{
    FakeStoreFixture::FakeOptions options;
    options.storedSettings = {{QStringLiteral("startMonitoringImmediately"), true}};
    return options;
}

// Answers the next modal message box, once it is shown, by clicking the
// button with the given text (or pressing Escape when the text is empty),
// after recording what the box showed.
struct MessageBoxAnswer
{
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;

    void answerWith(const QString& buttonText)
    {
        // The box blocks its caller in an event loop of its own, so the answer is queued
        // beforehand and runs once that loop turns. The lambda captures this: the object must
        // outlive the box.
        QTimer::singleShot(0, [this, buttonText] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // On failure QVERIFY returns from this lambda, which keeps the null pointer from being
            // used below.
            QVERIFY(box != nullptr);
            text = box->text();
            informativeText = box->informativeText();
            icon = box->icon();
            for (QAbstractButton* button : box->buttons()) {
                buttons << button->text();
            }
            // Without a default button this stays empty, which no expected label equals.
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (buttonText.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // The text must equal a label exactly; one that matches no button clicks nothing and
            // leaves the box open.
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == buttonText) {
                    button->click();
                }
            }
        });
    }
};

// A window that refuses every close request.
class StubbornWindow : public QWidget
{
protected:
    // An ignored close event leaves the window open and makes close() return false.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

class TestQuitConfirmation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data()
    {
        // altHeld is what the keyboard callable reports, altInEvent what arrives with the request;
        // either one alone must skip the question.
        QTest::addColumn<bool>("altHeld");
        QTest::addColumn<bool>("altInEvent");
        QTest::addColumn<bool>("userQuits");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("terminates");

        QTest::newRow("asked, keep running") << false << false << false << true << false;
        QTest::newRow("asked, quit") << false << false << true << true << true;
        // In both Alt rows the user's answer would be no, so a program that ends shows that the
        // answer was not used.
        QTest::newRow("Alt held on the keyboard") << true << false << false << false << true;
        QTest::newRow("Alt in the quitting event") << false << true << false << false << true;
    }

    void decision()
    {
        QFETCH(bool, altHeld);
        QFETCH(bool, altInEvent);
        QFETCH(bool, userQuits);
        QFETCH(bool, asked);
        QFETCH(bool, terminates);

        FakeStoreFixture fixture(monitoringOn());
        // If monitoring were off from the start, the last check would pass for the quitting rows
        // without proving anything.
        QVERIFY(fixture.store().isMonitoring());
        int questions = 0;
        QuitConfirmation confirmation(
            fixture.store(),
            [&] {
                ++questions;
                return userQuits;
            },
            [altHeld] { return altHeld ? Qt::AltModifier : Qt::NoModifier; });

        // Control is part of the event in every row, so Alt has to be found among other modifiers,
        // as in Ctrl+Alt.
        const Qt::KeyboardModifiers eventModifiers =
            Qt::ControlModifier | (altInEvent ? Qt::AltModifier : Qt::NoModifier);
        QCOMPARE(confirmation.shouldTerminate(eventModifiers), terminates);
        QCOMPARE(questions, asked ? 1 : 0);
        // Monitoring stops exactly when the program is about to end.
        QCOMPARE(fixture.store().isMonitoring(), !terminates);
    }

    void requestWhileAskingIsIgnored()
    {
        FakeStoreFixture fixture(monitoringOn());
        int questions = 0;
        // The question needs the object that is still being constructed, so it goes through a
        // pointer that is set before the first request.
        QuitConfirmation* confirmation = nullptr;
        bool nestedAnswer = true;
        QuitConfirmation outer(
            fixture.store(),
            [&] {
                ++questions;
                // This call arrives while the outer one still waits for its answer. nestedAnswer
                // starts as true, so false can only come from here.
                nestedAnswer = confirmation->shouldTerminate();
                return false;
            },
            [] { return Qt::NoModifier; });
        confirmation = &outer;

        QVERIFY(!outer.shouldTerminate());
        // If the nested request asked again, the question would call itself without end.
        QCOMPARE(questions, 1);
        QVERIFY(!nestedAnswer);
        QVERIFY(fixture.store().isMonitoring());
    }

    void confirmedQuitEndsTheEventLoop()
    {
        FakeStoreFixture fixture(monitoringOn());
        QuitConfirmation confirmation(
            fixture.store(), [] { return true; }, [] { return Qt::NoModifier; });
        // A window that refuses to close must not keep the program running.
        StubbornWindow stubborn;
        stubborn.show();

        bool timedOut = false;
        // Queued so that it runs inside exec(); a quit before the loop starts would have no effect
        // on it.
        QTimer::singleShot(0, &confirmation, [&] { confirmation.requestQuit(); });
        // A loop that does not end is stopped after 5 seconds with code 1, so the test fails
        // instead of hanging.
        QTimer::singleShot(5000, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timedOut);
        QVERIFY(!fixture.store().isMonitoring());
    }

    void messageBox_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("quits");

        QTest::newRow("Keep Running") << "Keep Running" << false;
        QTest::newRow("Quit Wrenfold") << "Quit Wrenfold" << true;
        QTest::newRow("Escape") << "" << false;
    }

    void messageBox()
    {
        QFETCH(QString, click);
        QFETCH(bool, quits);

        MessageBoxAnswer answer;
        answer.answerWith(click);
        QCOMPARE(QuitConfirmation::askWithMessageBox(), quits);

        QCOMPARE(answer.text, QStringLiteral("Quit Wrenfold?"));
        QCOMPARE(answer.informativeText, QStringLiteral("Clipboard monitoring will stop."));
        QCOMPARE(answer.icon, QMessageBox::Warning);
        QCOMPARE(answer.buttons.size(), 2);
        // The order of the buttons depends on the platform, so they are looked up by label and not
        // by position.
        QVERIFY(answer.buttons.contains(QStringLiteral("Keep Running")));
        QVERIFY(answer.buttons.contains(QStringLiteral("Quit Wrenfold")));
        // Pressing Enter without reading must keep the program running.
        QCOMPARE(answer.defaultButton, QStringLiteral("Keep Running"));
    }

    void quitKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("quits");

        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << true;
        // Alt must not spoil the match, since it is the way to quit without being asked.
        QTest::newRow("Ctrl+Alt+Q")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::AltModifier) << true;
        // The keypad flag tells where a key sits, not which combination was meant, so it is
        // ignored.
        QTest::newRow("Ctrl+Q on the keypad")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Q") << int(Qt::Key_Q) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Shift+Q")
            << int(Qt::Key_Q) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << false;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << false;
    }

    void quitKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, quits);
        QCOMPARE(QuitShortcut::isQuitKey(key, Qt::KeyboardModifiers(modifiers)), quits);
    }

    // The key press goes through the window, as a real one does, in either of
    // two windows, with a text field holding the focus.
    void ctrlQInAnyWindowAsksOnce()
    {
        // One entry for each request: the size counts them, the entries keep their modifiers.
        QList<Qt::KeyboardModifiers> requests;
        QuitShortcut shortcut([&](Qt::KeyboardModifiers modifiers) { requests << modifiers; });

        QWidget first;
        auto* field = new QLineEdit(&first);
        (new QVBoxLayout(&first))->addWidget(field);
        first.show();
        QWidget second;
        second.show();
        // Both windows must be on screen before keys are sent to them.
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        field->setFocus();

        // windowHandle() is set here because show() has created the native window.
        QTest::keyClick(first.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_COMPARE(requests.size(), 1);
        // The press was taken as a request and must not end up as text in the focused field.
        QVERIFY(field->text().isEmpty());

        QTest::keyClick(second.windowHandle(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(requests.size(), 2);
        QVERIFY(requests.at(1).testFlag(Qt::AltModifier));

        // Plain Q is the counter-check: no request, and the letter is typed. A signal that must
        // not come cannot be waited for, so events are processed once and the count must still be
        // 2.
        QTest::keyClick(first.windowHandle(), Qt::Key_Q);
        QCoreApplication::processEvents();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(field->text(), QStringLiteral("q"));
    }
};

// The widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestQuitConfirmation)
#include "tst_QuitConfirmation.moc"

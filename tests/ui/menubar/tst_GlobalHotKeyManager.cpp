// SPDX-License-Identifier: GPL-3.0-or-later
#include "StdoutCapture.h"
#include "platform/X11HotKeyGrabber.h"
#include "ui/menubar/GlobalHotKeyManager.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <thread>

namespace {

// A key grab that answers with the statuses it is given and records what it
// was asked, in order.
class FakeKeyGrabber final : public GlobalKeyGrabber
{
public:
    int registerStatus = 0;
    int handlerStatus = 0;

    // Refused calls are recorded as well, which lets a test tell "asked and refused" from "not
    // asked".
    QStringList calls;
    // The keys held at the moment: a grant adds an entry and unregistering removes it, so an empty
    // list means nothing is left grabbed.
    QList<std::pair<QKeyCombination, HotKeyId>> registered;
    Handler handler;

    int registerHotKey(QKeyCombination keys, const HotKeyId& id) override
    {
        calls.append("register");
        // Any status but 0 is a refusal and leaves the list of held keys as it was.
        if (registerStatus != 0) {
            return registerStatus;
        }
        registered.append({keys, id});
        return 0;
    }

    void unregisterHotKey(const HotKeyId& id) override
    {
        calls.append("unregister");
        // Entries are found by id alone; the key combination plays no part. An unknown id removes
        // nothing.
        registered.removeIf([&](const auto& entry) { return entry.second == id; });
    }

    int installHandler(Handler newHandler) override
    {
        calls.append("install");
        // On refusal the handler passed in is dropped, so the member stays empty and a test can
        // see that nothing was installed.
        if (handlerStatus != 0) {
            return handlerStatus;
        }
        // Tests call this stored handler themselves to play a key press.
        handler = std::move(newHandler);
        return 0;
    }

    void removeHandler() override
    {
        calls.append("remove");
        handler = nullptr;
    }
};

// The signature is the text "WFHK" as bytes: 57 46 48 4B. A press counts as the manager's own when
// both this and the id 1 agree.
const HotKeyId ownHotKey{0x5746484B, 1};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table of its
// namesake, so the two must be renamed together.
class TestGlobalHotKeyManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fourCharCode_data();
    void fourCharCode();
    void registration_data();
    void registration();
    void pressTogglesOnTheEventLoopAfterTheHandlerReturns();
    void otherHotKeysAreIgnored_data();
    void otherHotKeysAreIgnored();
    void pressFromAnotherThreadTogglesOnTheUserInterfaceThread();
    void destructionReleasesKeyAndHandler();
    void withoutX11TheShortcutFailsAndSaysSo();
};

// The code takes up to four UTF-8 bytes, the first one highest: "ABCDEF" gives 41 42 43 44.
// Shorter texts are not padded on the right, so "A" is 0x41 and not 0x41000000. The cut counts
// bytes, not characters: "ab" plus an emoji keeps 61 62 and the emoji's first two bytes, F0 9F.
void TestGlobalHotKeyManager::fourCharCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("code");

    QTest::newRow("WFHK") << "WFHK" << quint32(0x5746484B);
    QTest::newRow("one letter") << "A" << quint32(0x41);
    QTest::newRow("only the first four bytes of six") << "ABCDEF" << quint32(0x41424344);
    QTest::newRow("empty") << "" << quint32(0);
    QTest::newRow("a two-byte letter") << QStringLiteral(u"\u00E9") << quint32(0xC3A9);
    QTest::newRow("an emoji fills all four bytes")
        << QStringLiteral(u"\U0001F600") << quint32(0xF09F9880);
    QTest::newRow("bytes are cut inside a character")
        << QStringLiteral(u"ab\U0001F600") << quint32(0x6162F09F);
}

void TestGlobalHotKeyManager::fourCharCode()
{
    QFETCH(QString, text);
    QFETCH(quint32, code);
    QCOMPARE(fourCharCodeValue(text), code);
}

// The manager asks for the key first and installs the handler only once the key is granted. A
// refused handler makes it give the key back, so no row ends with half a registration. The status
// appears unchanged in the printed line.
void TestGlobalHotKeyManager::registration_data()
{
    QTest::addColumn<int>("registerStatus");
    QTest::addColumn<int>("handlerStatus");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("registered");

    QTest::newRow("granted") << 0 << 0 << "" << QStringList{"register", "install"} << true;
    QTest::newRow("held by another client") << 10 << 0 << "Failed to register global hotkey: 10\n"
                                            << QStringList{"register"} << false;
    QTest::newRow("no X11 display") << -1 << 0 << "Failed to register global hotkey: -1\n"
                                    << QStringList{"register"} << false;
    QTest::newRow("handler refused: the key is released again")
        << 0 << -3 << "Failed to install hotkey event handler: -3\n"
        << QStringList{"register", "install", "unregister"} << false;
}

void TestGlobalHotKeyManager::registration()
{
    QFETCH(int, registerStatus);
    QFETCH(int, handlerStatus);
    QFETCH(QString, output);
    QFETCH(QStringList, calls);
    QFETCH(bool, registered);

    FakeKeyGrabber grabber;
    grabber.registerStatus = registerStatus;
    grabber.handlerStatus = handlerStatus;
    // Capturing has to begin before the manager is built, since registration and its message
    // happen in the constructor.
    StdoutCapture capture;
    GlobalHotKeyManager manager(grabber, [] {});
    QCOMPARE(capture.finish(), output);

    QCOMPARE(grabber.calls, calls);
    QCOMPARE(manager.isRegistered(), registered);
    QCOMPARE(manager.hasEventHandler(), registered);
    QCOMPARE(bool(grabber.handler), registered);
    if (registered) {
        const QKeyCombination altShiftV(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_V);
        // The extra parentheses keep the commas of the template arguments from splitting the
        // macro's arguments.
        QCOMPARE(grabber.registered,
                 (QList<std::pair<QKeyCombination, HotKeyId>>{{altShiftV, ownHotKey}}));
    } else {
        QVERIFY(grabber.registered.isEmpty());
    }
}

void TestGlobalHotKeyManager::pressTogglesOnTheEventLoopAfterTheHandlerReturns()
{
    // Grabber and counter are declared before the manager and so outlive it: its destructor still
    // calls the grabber.
    FakeKeyGrabber grabber;
    int toggles = 0;
    GlobalHotKeyManager manager(grabber, [&] { ++toggles; });

    grabber.handler(ownHotKey);
    grabber.handler(ownHotKey);
    // Nothing has toggled yet because the handler only queues. Two presses then give two toggles;
    // they are not merged into one.
    QCOMPARE(toggles, 0);
    QTRY_COMPARE(toggles, 2);
}

void TestGlobalHotKeyManager::otherHotKeysAreIgnored_data()
{
    QTest::addColumn<quint32>("signature");
    QTest::addColumn<quint32>("id");

    // The first two rows change one half of the identity and keep the other, so a check of the
    // signature or the id alone would let one of them through.
    QTest::newRow("another signature") << fourCharCodeValue(u"OTHR") << quint32(1);
    QTest::newRow("another id") << quint32(0x5746484B) << quint32(2);
    QTest::newRow("zero") << quint32(0) << quint32(0);
}

void TestGlobalHotKeyManager::otherHotKeysAreIgnored()
{
    QFETCH(quint32, signature);
    QFETCH(quint32, id);

    FakeKeyGrabber grabber;
    int toggles = 0;
    GlobalHotKeyManager manager(grabber, [&] { ++toggles; });
    grabber.handler({signature, id});
    grabber.handler(ownHotKey);
    // The queued toggle of our own key runs after anything the other press
    // would have queued.
    QTRY_COMPARE(toggles, 1);
    // One more round of events gives a surplus toggle the chance to show up before the count is
    // checked again.
    QCoreApplication::processEvents();
    QCOMPARE(toggles, 1);
}

void TestGlobalHotKeyManager::pressFromAnotherThreadTogglesOnTheUserInterfaceThread()
{
    FakeKeyGrabber grabber;
    QList<QThread*> toggleThreads;
    GlobalHotKeyManager manager(grabber, [&] { toggleThreads.append(QThread::currentThread()); });

    std::thread other([&] { grabber.handler(ownHotKey); });
    // Joining first means the handler has returned on the other thread before the event loop runs
    // here. The list is then touched by this thread alone, so it needs no lock.
    other.join();
    QTRY_COMPARE(toggleThreads.size(), 1);
    QCOMPARE(toggleThreads.first(), QThread::currentThread());
}

void TestGlobalHotKeyManager::destructionReleasesKeyAndHandler()
{
    FakeKeyGrabber grabber;
    {
        GlobalHotKeyManager manager(grabber, [] {});
        // Drops the "register" and "install" of construction, so that what is left comes from the
        // destructor: the key is released first, then the handler.
        grabber.calls.clear();
    }
    QCOMPARE(grabber.calls, (QStringList{"unregister", "remove"}));
    QVERIFY(grabber.registered.isEmpty());
    QVERIFY(!grabber.handler);
}

void TestGlobalHotKeyManager::withoutX11TheShortcutFailsAndSaysSo()
{
    // The suite runs on the offscreen platform, as a Wayland session would
    // run without XWayland: there is nothing to grab keys on.
    X11HotKeyGrabber grabber;
    StdoutCapture capture;
    // With the real grabber in place of the fake, the status must be the same -1 that the "no X11
    // display" row assumes.
    GlobalHotKeyManager manager(grabber, [] {});
    QCOMPARE(capture.finish(), QStringLiteral("Failed to register global hotkey: -1\n"));
    QVERIFY(!manager.isRegistered());
    QVERIFY(!manager.hasEventHandler());
}

QTEST_MAIN(TestGlobalHotKeyManager)
#include "tst_GlobalHotKeyManager.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Run by the end-to-end suite on its X display: whether X11PasteSender sees
// the keyboard map the server has now, also after the map has changed.
#include "platform/X11PasteSender.h"

#include <QTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Checks X11PasteSender::keyCodesMean() against the live keyboard map of the X server. The test
// and the sender share one connection, and mapKey() rewrites single keys on it between checks. The
// first checks rely on the server starting with these two codes mapped to these keysyms. Since the
// map belongs to the whole display, changes are undone.
constexpr quint8 controlCode = 37;
constexpr quint8 vCode = 55;
constexpr quint32 controlKeysym = 0xffe3;
constexpr quint32 vKeysym = 0x0076;
constexpr quint32 wKeysym = 0x0077;

using Keysyms = QList<std::pair<quint8, quint32>>;

// Gives the key code one keysym at every level, as a keymap upload does.
void mapKey(xcb_connection_t* connection, quint8 keyCode, quint32 keysym)
{
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> current(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, keyCode, 1),
                                       nullptr),
        &std::free);
    QVERIFY(current);
    // The list must be as long as the server's own count of keysyms per key code, so that every
    // level of the key is overwritten.
    const QList<xcb_keysym_t> keysyms(current->keysyms_per_keycode, keysym);
    xcb_change_keyboard_mapping(connection, 1, keyCode, current->keysyms_per_keycode,
                                keysyms.constData());
    // The server handles requests of one connection in order, so a later query on it sees the new
    // map.
    xcb_flush(connection);
}

} // namespace

class TestX11PasteSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void keyCodesMean_data();
    void keyCodesMean();
    void aChangedMapIsSeen();

private:
    xcb_connection_t* m_connection = nullptr;
};

void TestX11PasteSender::initTestCase()
{
    m_connection = xcb_connect(nullptr, nullptr);
    QVERIFY(xcb_connection_has_error(m_connection) == 0);
}

void TestX11PasteSender::cleanupTestCase()
{
    // Restores the key even if aChangedMapIsSeen() stopped at a failed check before its own
    // restore.
    mapKey(m_connection, vCode, vKeysym);
    xcb_disconnect(m_connection);
}

void TestX11PasteSender::keyCodesMean_data()
{
    QTest::addColumn<Keysyms>("keysyms");
    QTest::addColumn<bool>("mean");

    QTest::newRow("the server's own symbols")
        << Keysyms{{controlCode, controlKeysym}, {vCode, vKeysym}} << true;
    // One wrong pair is enough to make the whole answer false, although the control key still
    // matches.
    QTest::newRow("one symbol differs")
        << Keysyms{{controlCode, controlKeysym}, {vCode, wKeysym}} << false;
    QTest::newRow("a code with no symbol") << Keysyms{{vCode, 0}} << false;
}

void TestX11PasteSender::keyCodesMean()
{
    QFETCH(Keysyms, keysyms);
    QFETCH(bool, mean);

    const X11PasteSender sender(m_connection);
    QCOMPARE(sender.keyCodesMean(keysyms), mean);
}

void TestX11PasteSender::aChangedMapIsSeen()
{
    // One sender is kept across both changes, so an answer remembered from the first check would
    // fail the later ones.
    const X11PasteSender sender(m_connection);
    QVERIFY(sender.keyCodesMean({{vCode, vKeysym}}));

    mapKey(m_connection, vCode, wKeysym);
    QVERIFY(sender.keyCodesMean({{vCode, wKeysym}}));
    // The old meaning must be gone too, not just the new one added.
    QVERIFY(!sender.keyCodesMean({{vCode, vKeysym}}));

    mapKey(m_connection, vCode, vKeysym);
    QVERIFY(sender.keyCodesMean({{vCode, vKeysym}}));
}

QTEST_GUILESS_MAIN(TestX11PasteSender)
#include "tst_X11PasteSender.moc"

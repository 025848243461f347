// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland pasteboard against a compositor that offers only one of the two
// data-control protocols, each case run over both.
#include "TestPictures.h"
#include "WaylandTestCompositor.h"
#include "platform/ClipboardImageDecoder.h"
#include "platform/WaylandClipboardClient.h"
#include "platform/WaylandPasteboard.h"
#include "platform/WaylandSelectionRead.h"

#include <QImage>
#include <QTest>
#include <algorithm>
#include <memory>

using Protocol = WaylandTestCompositor::Protocol;
using Delivery = WaylandTestCompositor::Delivery;
using Selection = WaylandTestCompositor::Selection;
using TestPictures::encoded;
using TestPictures::noise;

namespace {

// Default type of text(), and the one expected to win when text/plain and UTF8_STRING are offered
// beside it.
const QByteArray utf8Text = QByteArrayLiteral("text/plain;charset=utf-8");
// Offered beside the real content. With the value "secret" neither text nor picture may be handed
// out; with another value, such as "public", the text is still read.
const QByteArray hint = QByteArrayLiteral("x-kde-passwordManagerHint");
const QByteArray pngType = QByteArrayLiteral("image/png");
const QByteArray jpegType = QByteArrayLiteral("image/jpeg");

// The formats keep the order given. The rows about preference rely on this: they list the better
// type after a worse one, so that simply taking the first type offered would fail them.
Selection copyOf(const QList<std::pair<QByteArray, QByteArray>>& formats,
                 Delivery delivery = Delivery::whole, int intervalMs = 50,
                 const QByteArray& slowType = {})
{
    Selection selection;
    selection.formats = formats;
    selection.delivery = delivery;
    selection.trickleInterval = std::chrono::milliseconds(intervalMs);
    selection.slowType = slowType;
    return selection;
}

Selection text(const QByteArray& bytes, const QByteArray& type = utf8Text)
{
    return copyOf({{type, bytes}});
}

// A compositor of one protocol, with WAYLAND_DISPLAY naming it for as long as
// it lives, and a pasteboard connected to it.
class Session
{
public:
    // The old value is saved in the initialisers, before the body overwrites it. The variable must
    // name the compositor before open() is called, because open() is given limits but no display.
    explicit Session(Protocol protocol, const ClipboardReadLimits& limits = {})
        : m_compositor(protocol), m_previousDisplay(qgetenv("WAYLAND_DISPLAY")),
          m_hadDisplay(qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    {
        qputenv("WAYLAND_DISPLAY", m_compositor.displayName());
        // open() gives either the pasteboard or a text saying why there is none. A constructor
        // cannot return that text, so it is kept for ready() to print.
        auto opened = WaylandPasteboard::open(limits);
        if (auto* pasteboard = std::get_if<std::unique_ptr<WaylandPasteboard>>(&opened)) {
            m_pasteboard = std::move(*pasteboard);
        } else {
            m_failure = std::get<QString>(opened);
        }
    }

    ~Session()
    {
        // Disconnects while the compositor still runs, as the members are destroyed only after
        // this body. The environment is put back last, so the next data row starts from what this
        // one found.
        m_pasteboard.reset();
        if (m_hadDisplay) {
            qputenv("WAYLAND_DISPLAY", m_previousDisplay);
        } else {
            qunsetenv("WAYLAND_DISPLAY");
        }
    }

    // The destructor restores a variable of the whole process, so exactly one object may be
    // responsible for it.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // True once the pasteboard holds its device and so sees every later change.
    bool ready() const
    {
        if (!m_pasteboard) {
            qWarning("%s", qPrintable(m_failure));
            return false;
        }
        // Keeps the event loop running until the compositor counts the device, for up to five
        // seconds by default. Tests call this before their first setSelection(): a selection made
        // earlier could be taken for content found at the start, which does not raise the change
        // count.
        return QTest::qWaitFor([this] { return m_compositor.deviceCount() == 1; });
    }

    WaylandTestCompositor& compositor() { return m_compositor; }
    // Valid only after ready() has returned true; the pointer is null when opening failed.
    WaylandPasteboard& pasteboard() { return *m_pasteboard; }

private:
    // Declared first so that it is built before its display name is needed and destroyed after the
    // pasteboard that is connected to it.
    WaylandTestCompositor m_compositor;
    QByteArray m_previousDisplay;
    // qgetenv() returns an empty array both for an unset variable and for an empty one, so the
    // difference is kept here.
    bool m_hadDisplay;
    std::unique_ptr<WaylandPasteboard> m_pasteboard;
    QString m_failure;
};

// Adds one row for each protocol, named for example "wlr: text/plain". The "protocol" column must
// be declared first, because its value is streamed first; the callback then appends the values of
// the remaining columns in the order they were declared.
void addProtocolRows(
    const char* caseName, const std::function<void(QTestData&)>& columns = [](QTestData&) {})
{
    for (const auto& [protocol, name] :
         {std::pair{Protocol::ext, "ext"}, std::pair{Protocol::wlr, "wlr"}}) {
        QTestData& row = QTest::addRow("%s: %s", name, caseName) << protocol;
        columns(row);
    }
}

} // namespace

// Lets addColumn() and QFETCH carry these types. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Selection)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestWaylandPasteboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a test with its table by name: the slot ending in _data runs first, and the
    // test then runs once per row. Renaming one without the other leaves the test without its
    // rows.
    void theOfferedProtocolIsSpoken_data();
    void theOfferedProtocolIsSpoken();
    void contentAtStartIsNotCounted_data();
    void contentAtStartIsNotCounted();
    void copyIsCountedWithWhatItHolds_data();
    void copyIsCountedWithWhatItHolds();
    void readEndsWithinItsLimits_data();
    void readEndsWithinItsLimits();
    void copyBackIsServedAndNotCounted_data();
    void copyBackIsServedAndNotCounted();
    void imageCopyBackOffersItsTypeAndPng_data();
    void imageCopyBackOffersItsTypeAndPng();
    void sourceGoingAwayCallsTheAbandonListener_data();
    void sourceGoingAwayCallsTheAbandonListener();
};

void TestWaylandPasteboard::theOfferedProtocolIsSpoken_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QString>("name");
    // Written out because the expected name differs by protocol, and the callback of
    // addProtocolRows() is not told which protocol its row is for.
    QTest::newRow("ext only") << Protocol::ext << QStringLiteral("ext_data_control_manager_v1");
    QTest::newRow("wlr only") << Protocol::wlr << QStringLiteral("zwlr_data_control_manager_v1");
}

void TestWaylandPasteboard::theOfferedProtocolIsSpoken()
{
    QFETCH(Protocol, protocol);
    QFETCH(QString, name);
    Session session(protocol);
    QVERIFY(session.ready());
    QCOMPARE(session.pasteboard().protocolName(), name);
}

void TestWaylandPasteboard::contentAtStartIsNotCounted_data()
{
    QTest::addColumn<Protocol>("protocol");
    addProtocolRows("text there before");
}

void TestWaylandPasteboard::contentAtStartIsNotCounted()
{
    QFETCH(Protocol, protocol);
    Session session(protocol);
    WaylandTestCompositor* compositor = &session.compositor();
    QVERIFY(session.ready());
    compositor->setSelection(text("first"));
    // Besides checking the count, this wait makes sure "first" has been announced before the
    // second pasteboard opens.
    QTRY_COMPARE(session.pasteboard().changeCount(), 1);

    // A second pasteboard finds "first" on the clipboard at its start.
    auto opened = WaylandPasteboard::open();
    QVERIFY(std::holds_alternative<std::unique_ptr<WaylandPasteboard>>(opened));
    auto& second = *std::get<std::unique_ptr<WaylandPasteboard>>(opened);
    // Waiting for the text comes first: a count of 0 proves something only once the initial
    // content is known to have been read.
    QTRY_COMPARE(second.text(), QStringLiteral("first"));
    QCOMPARE(second.changeCount(), 0);
    compositor->setSelection(text("second"));
    QTRY_COMPARE(second.changeCount(), 1);
    QCOMPARE(second.text(), QStringLiteral("second"));
}

void TestWaylandPasteboard::copyIsCountedWithWhatItHolds_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<Selection>("copy");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::addColumn<QByteArray>("expectedImage");

    // Each call adds two rows, one per protocol, with the values in column order. Leaving out the
    // last argument means that no picture is expected.
    const auto row = [](const char* name, const Selection& copy,
                        const std::optional<QString>& expected,
                        const QByteArray& expectedImage = {}) {
        addProtocolRows(name, [&](QTestData& data) { data << copy << expected << expectedImage; });
    };
    // Noise at this size is more than one pipe's buffer.
    const QByteArray png = encoded(noise(300, 300), "PNG");
    const QByteArray jpeg = encoded(noise(40, 30), "JPG");
    row("utf-8 text", text("Zoë’s list:\n  • eins\n  • 二"),
        QStringLiteral("Zoë’s list:\n  • eins\n  • 二"));
    row("text/plain", text("plain", "text/plain"), QStringLiteral("plain"));
    row("UTF8_STRING", text("from X", "UTF8_STRING"), QStringLiteral("from X"));
    row("best text type first",
        copyOf({{"text/plain", "worse"}, {utf8Text, "best"}, {"UTF8_STRING", "other"}}),
        QStringLiteral("best"));
    row("PNG picture, byte for byte", copyOf({{pngType, png}}), std::nullopt, png);
    row("PNG before another image type", copyOf({{jpegType, jpeg}, {pngType, png}}), std::nullopt,
        png);
    row("JPEG when no PNG is offered", copyOf({{jpegType, jpeg}}), std::nullopt, jpeg);
    row("text wins over a picture", copyOf({{pngType, png}, {utf8Text, "caption"}}),
        QStringLiteral("caption"));
    // The picture itself is valid, so only the hint can be the reason that nothing is expected.
    row("picture marked secret", copyOf({{pngType, png}, {hint, "secret"}}), std::nullopt);
    // Only the opening bytes of a PNG. The copy is still expected to be counted, though it yields
    // neither text nor picture.
    row("unreadable picture", copyOf({{pngType, "\x89PNG"}}), std::nullopt);
    row("password manager's secret", copyOf({{utf8Text, "hunter2"}, {hint, "secret"}}),
        std::nullopt);
    row("other hint value", copyOf({{utf8Text, "shown"}, {hint, "public"}}),
        QStringLiteral("shown"));
}

void TestWaylandPasteboard::copyIsCountedWithWhatItHolds()
{
    QFETCH(Protocol, protocol);
    QFETCH(Selection, copy);
    QFETCH(std::optional<QString>, expected);
    QFETCH(QByteArray, expectedImage);
    Session session(protocol);
    QVERIFY(session.ready());
    session.compositor().setSelection(copy);
    // Every row expects a count of 1, even where nothing may be read. The content is compared
    // right after without another wait, so the count must not rise before reading has ended.
    QTRY_COMPARE(session.pasteboard().changeCount(), 1);
    QCOMPARE(session.pasteboard().text(), expected);
    const std::optional<ClipboardImage> image = session.pasteboard().image();
    QCOMPARE(image.has_value(), !expectedImage.isEmpty());
    if (image) {
        QVERIFY(image->data == expectedImage);
        // Finds the type under which the row offered the expected bytes, which saves a column for
        // it. The search succeeds because each expected picture is also among the formats of its
        // row.
        const auto offered =
            std::find_if(copy.formats.cbegin(), copy.formats.cend(),
                         [&](const auto& format) { return format.second == expectedImage; });
        QCOMPARE(image->mimeType.toLatin1(), offered->first);
    }
}

void TestWaylandPasteboard::readEndsWithinItsLimits_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<Selection>("copy");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::addColumn<QByteArray>("expectedImage");

    // Limits of the test: 500 ms for a piece and for the whole of a small
    // transfer, at most 100 bytes.
    const auto trickle = [](const QByteArray& bytes, int intervalMs) {
        return copyOf({{utf8Text, bytes}}, Delivery::trickle, intervalMs);
    };
    const auto row = [](const char* name, const Selection& copy,
                        const std::optional<QString>& expected,
                        const QByteArray& expectedImage = {}) {
        addProtocolRows(name, [&](QTestData& data) { data << copy << expected << expectedImage; });
    };
    // Four bytes at 25 ms take about 100 ms, well inside the 500 ms.
    row("a slow source within the transfer's time", trickle("abcd", 25), QStringLiteral("abcd"));
    // Each byte comes well within the time for a piece; the whole would take 4 s.
    row("a source that trickles past it", trickle(QByteArray(80, 'x'), 50), std::nullopt);
    // No byte arrives at all, so only the timeout can end this read.
    row("a source that never sends", copyOf({{utf8Text, "kept back"}}, Delivery::never),
        std::nullopt);
    // Its text would come at once: a hint that does not arrive in time must
    // not let a password through.
    row("a hint that trickles past it",
        copyOf({{utf8Text, "hunter2"}, {hint, "secret"}}, Delivery::trickle, 250, hint),
        std::nullopt);
    // The bound is inclusive: 100 bytes are read whole, while the 101 of the next row give no text
    // at all rather than the first 100.
    row("text at the size bound", text(QByteArray(100, 'x')), QString(100, u'x'));
    row("text over the size bound", text(QByteArray(101, 'x')), std::nullopt);
    // Depends on the encoded sizes: the 1 by 1 PNG has to fit in 100 bytes, and the 8 by 8 one
    // further down has to exceed them.
    const QByteArray smallPng = encoded(noise(1, 1), "PNG");
    row("picture within the size bound", copyOf({{pngType, smallPng}}), std::nullopt, smallPng);
    row("picture over the size bound", copyOf({{pngType, encoded(noise(8, 8), "PNG")}}),
        std::nullopt);
}

void TestWaylandPasteboard::readEndsWithinItsLimits()
{
    QFETCH(Protocol, protocol);
    QFETCH(Selection, copy);
    QFETCH(std::optional<QString>, expected);
    QFETCH(QByteArray, expectedImage);
    ClipboardReadLimits limits;
    // The slow hint shows why a limit on the gap alone is not enough: its bytes come 250 ms apart,
    // each in time, but the six of "secret" need 1500 ms and so overrun the transfer's 500 ms.
    limits.stallTimeout = std::chrono::milliseconds(500);
    limits.maximumBytes = 100;
    Session session(protocol, limits);
    QVERIFY(session.ready());
    session.compositor().setSelection(copy);
    // Well before the trickling source would have finished.
    QTRY_COMPARE_WITH_TIMEOUT(session.pasteboard().changeCount(), 1, 1500);
    QCOMPARE(session.pasteboard().text(), expected);
    // A missing picture is turned into an empty one here, so it matches the empty array of the
    // rows that expect none.
    QCOMPARE(session.pasteboard().image().value_or(ClipboardImage()).data, expectedImage);
}

void TestWaylandPasteboard::copyBackIsServedAndNotCounted_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QByteArray>("type");
    // Takes the types from the reading side's own list, so a text type added there is also tested
    // for writing.
    for (const QByteArray& type : WaylandSelectionRead::textMimeTypes()) {
        addProtocolRows(type.constData(), [&](QTestData& data) { data << type; });
    }
}

void TestWaylandPasteboard::copyBackIsServedAndNotCounted()
{
    QFETCH(Protocol, protocol);
    QFETCH(QByteArray, type);
    Session session(protocol);
    QVERIFY(session.ready());
    WaylandPasteboard& pasteboard = session.pasteboard();
    session.compositor().setSelection(text("theirs"));
    QTRY_COMPARE(pasteboard.changeCount(), 1);

    const QString ours = QStringLiteral("ours, ünïcode");
    pasteboard.clearAndWriteText(ours);
    // Compared without waiting: the count and the text must change within the call itself, not
    // when the compositor answers.
    QCOMPARE(pasteboard.changeCount(), 2);
    QCOMPARE(pasteboard.text(), ours);
    // The compositor learns of the new selection only through the connection, so this check has to
    // wait.
    QTRY_VERIFY(session.compositor().clientSelectionTypes().contains(type));
    QVERIFY(session.compositor().clientSelectionTypes().contains(
        WaylandClipboardClient::ownerMimeType()));
    // The same UTF-8 bytes are expected under every text type, including those that name no
    // charset.
    QCOMPARE(session.compositor().readClientSelection(type), ours.toUtf8());

    // Our own selection came back to us before this copy: had it been counted,
    // the count would be one higher.
    session.compositor().setSelection(text("theirs again"));
    // Waits for the text and not for the count, since a wrongly counted echo could bring the count
    // to 3 before this copy arrived.
    QTRY_COMPARE(pasteboard.text(), QStringLiteral("theirs again"));
    // One for "theirs", one for our own write and one for "theirs again".
    QCOMPARE(pasteboard.changeCount(), 3);
}

void TestWaylandPasteboard::imageCopyBackOffersItsTypeAndPng_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("offered");

    const QByteArray owner = WaylandClipboardClient::ownerMimeType();
    const QByteArray png = encoded(noise(120, 80), "PNG");
    addProtocolRows("PNG", [&](QTestData& data) {
        // A PNG is listed once; there is no second, converted entry.
        data << pngType << png << QList<QByteArray>{owner, pngType};
    });
    const QByteArray jpeg = encoded(noise(120, 80), "JPG");
    addProtocolRows("JPEG, also as PNG", [&](QTestData& data) {
        // The original type stands before the converted PNG. The lists are compared whole, so this
        // order is part of what is tested.
        data << jpegType << jpeg << QList<QByteArray>{owner, jpegType, pngType};
    });
}

void TestWaylandPasteboard::imageCopyBackOffersItsTypeAndPng()
{
    QFETCH(Protocol, protocol);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, offered);
    Session session(protocol);
    QVERIFY(session.ready());
    WaylandPasteboard& pasteboard = session.pasteboard();
    session.compositor().setSelection(text("theirs"));
    QTRY_COMPARE(pasteboard.changeCount(), 1);

    const std::optional<ClipboardImage> image = ClipboardImageDecoder::describe(type, bytes);
    QVERIFY(image);
    pasteboard.clearAndWriteImage(*image);
    QCOMPARE(pasteboard.changeCount(), 2);
    // Writing a picture must also drop the text "theirs" that was held before.
    QCOMPARE(pasteboard.text(), std::nullopt);
    QTRY_COMPARE(session.compositor().clientSelectionTypes(), offered);
    // Under its own type the picture must go out unchanged, not encoded again.
    QVERIFY(session.compositor().readClientSelection(type) == bytes);
    // For the JPEG row these bytes come from a conversion, so there is nothing to compare them
    // with byte for byte; decoding them and checking the size stands in for that.
    const QImage asPng =
        QImage::fromData(*session.compositor().readClientSelection(pngType), "PNG");
    QCOMPARE(asPng.size(), QSize(120, 80));

    // Our own selection came back to us before this copy.
    session.compositor().setSelection(text("theirs again"));
    QTRY_COMPARE(pasteboard.text(), QStringLiteral("theirs again"));
    QCOMPARE(pasteboard.changeCount(), 3);
    // A text copy must replace the picture written earlier, not just hide it behind the text.
    QCOMPARE(pasteboard.image(), std::nullopt);
}

void TestWaylandPasteboard::sourceGoingAwayCallsTheAbandonListener_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<bool>("takeOver");
    addProtocolRows("left empty", [](QTestData& data) { data << false; });
    addProtocolRows("taken over", [](QTestData& data) { data << true; });
}

void TestWaylandPasteboard::sourceGoingAwayCallsTheAbandonListener()
{
    QFETCH(Protocol, protocol);
    QFETCH(bool, takeOver);
    Session session(protocol);
    QVERIFY(session.ready());
    WaylandPasteboard& pasteboard = session.pasteboard();
    // Gets one entry per call, so its size is also the number of times the listener ran.
    QList<std::optional<QString>> textsSeenByListener;
    QVERIFY(pasteboard.setAbandonListener([&] {
        // The old text must still be readable while the listener runs; otherwise it could not be
        // offered again.
        textsSeenByListener.append(pasteboard.text());
        if (takeOver) {
            // Writes from inside the listener, so the pasteboard has to accept a new selection
            // while it is still handling the loss of the old one.
            pasteboard.clearAndWriteText(*pasteboard.text());
        }
    }));
    session.compositor().setSelection(text("kept"));
    QTRY_COMPARE(pasteboard.changeCount(), 1);

    session.compositor().clearSelection();
    QTRY_COMPARE(textsSeenByListener.size(), 1);
    QCOMPARE(textsSeenByListener.front(), QStringLiteral("kept"));
    if (takeOver) {
        // Taking over is a write like any other and counts: one for "kept", one for offering it
        // again.
        QCOMPARE(pasteboard.changeCount(), 2);
        QCOMPARE(pasteboard.text(), QStringLiteral("kept"));
        QTRY_VERIFY(!session.compositor().clientSelectionTypes().isEmpty());
        QCOMPARE(session.compositor().readClientSelection(utf8Text), QByteArray("kept"));
    } else {
        // Losing the selection is no change of its own: the count stays at 1, but the text is
        // gone.
        QCOMPARE(pasteboard.changeCount(), 1);
        QCOMPARE(pasteboard.text(), std::nullopt);
    }

    session.compositor().setSelection(text("next"));
    QTRY_COMPARE(pasteboard.text(), QStringLiteral("next"));
    QCOMPARE(pasteboard.changeCount(), takeOver ? 3 : 2);
    // One selection replacing another is not an abandonment. This holds in both cases, also when
    // the selection replaced is the one the listener wrote.
    QCOMPARE(textsSeenByListener.size(), 1);
}

// Runs on a QCoreApplication, so Qt itself needs no display before a Session has set one up.
QTEST_GUILESS_MAIN(TestWaylandPasteboard)
#include "tst_WaylandPasteboard.moc"

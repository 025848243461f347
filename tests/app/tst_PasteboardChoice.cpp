// SPDX-License-Identifier: GPL-3.0-or-later
// Which clipboard the program reads, by the session it runs in, on a Qt
// platform that is not Wayland's (offscreen here, as xcb under XWayland).
#include "PrivateXServer.h"
#include "WaylandTestCompositor.h"
#include "app/PasteboardChoice.h"
#include "platform/QtPasteboard.h"
#include "platform/WaylandPasteboard.h"
#include "platform/X11SessionPasteboard.h"

#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Plays different desktop sessions through environment variables and test servers, then checks
// which pasteboard class is created, what is printed, and which Qt platform is chosen.
// compositorFor turns a Session into a running compositor or none, and each test points
// WAYLAND_DISPLAY at it before calling the code under test. Order matters: the environment must be
// complete before that call, and the servers must live until the check is over. init clears
// WAYLAND_DISPLAY for every row, while ScopedVariable puts the other variables back.
enum class Session
{
    x11,
    waylandWithExt,
    waylandWithWlr,
    // As GNOME's Mutter: a compositor with a seat and no data-control.
    waylandWithout,
    waylandUnreachable,
};

// Returns null for x11 and waylandUnreachable alike; the tests tell these apart by setting
// WAYLAND_DISPLAY to an absent name for the second. The caller owns the compositor and must keep
// it while the session is in use.
std::unique_ptr<WaylandTestCompositor> compositorFor(Session session)
{
    switch (session) {
    case Session::waylandWithExt:
        return std::make_unique<WaylandTestCompositor>(WaylandTestCompositor::Protocol::ext);
    case Session::waylandWithWlr:
        return std::make_unique<WaylandTestCompositor>(WaylandTestCompositor::Protocol::wlr);
    case Session::waylandWithout:
        return std::make_unique<WaylandTestCompositor>(WaylandTestCompositor::Protocol::none);
    case Session::x11:
    case Session::waylandUnreachable:
        break;
    }
    return nullptr;
}

// Sets an environment variable for the object's life.
class ScopedVariable
{
public:
    // Saves the old value before changing it. A null value removes the variable, whereas an empty
    // one that is not null sets it to nothing. The name is kept as a bare pointer, so it must
    // outlive the object, as a literal does.
    ScopedVariable(const char* name, const QByteArray& value) : m_name(name), m_saved(qgetenv(name))
    {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedVariable()
    {
        // qgetenv gives a null array for a variable that was not set, so one that was absent is
        // removed again.
        if (m_saved.isNull()) {
            qunsetenv(m_name);
        } else {
            qputenv(m_name, m_saved);
        }
    }

    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    QByteArray m_saved;
};

// What the code under it writes on standard output.
class StandardOutput
{
public:
    // Redirects the descriptor itself, so both stdio and direct writes are caught. If the
    // temporary file cannot be opened, m_saved stays -1 and nothing is redirected.
    StandardOutput()
    {
        if (m_file.open()) {
            // Text buffered earlier must go to the real output before the switch, or it would end
            // up in the file.
            std::fflush(stdout);
            m_saved = ::dup(STDOUT_FILENO);
            ::dup2(m_file.handle(), STDOUT_FILENO);
        }
    }

    ~StandardOutput() { restore(); }

    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Ends the capture before reading, so anything written after this call goes to the real output
    // again.
    QString text()
    {
        restore();
        // The duplicated descriptor shares its offset with the file, which stands at the end after
        // the writing.
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    // Called from both text() and the destructor; setting m_saved to -1 makes the second call do
    // nothing.
    void restore()
    {
        if (m_saved >= 0) {
            // Flushed while the descriptor still leads to the file, or the buffered part of the
            // captured text would be lost to the real output.
            std::fflush(stdout);
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

Q_DECLARE_METATYPE(Session)

class TestPasteboardChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The session each case plays, whatever session the tests run in.
    void initTestCase() { m_display = qgetenv("WAYLAND_DISPLAY"); }
    // Runs before every row, so it also removes the value that the previous row left behind.
    void init() { qunsetenv("WAYLAND_DISPLAY"); }
    void cleanupTestCase()
    {
        if (!m_display.isNull()) {
            qputenv("WAYLAND_DISPLAY", m_display);
        }
    }

    void captureFollowsTheSession_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<bool>("xWayland");
        // An empty value expects a QtPasteboard and "X11" an X11SessionPasteboard. Any other value
        // is the protocol name that a WaylandPasteboard must report.
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("output");
        const QString neither = QStringLiteral("[Wrenfold] Wayland clipboard unavailable (the "
                                               "compositor offers neither "
                                               "ext_data_control_manager_v1 nor "
                                               "zwlr_data_control_manager_v1); ");
        QTest::newRow("X11 session") << Session::x11 << true << QString() << QString();
        QTest::newRow("compositor without data-control, XWayland beside it")
            << Session::waylandWithout << true << QStringLiteral("X11")
            << neither + QStringLiteral("reading the X11 clipboard through XWayland\n");
        // Differs from the row above only in having no X server, which changes both the class and
        // the end of the message.
        QTest::newRow("compositor without data-control, no XWayland")
            << Session::waylandWithout << false << QString()
            << neither + QStringLiteral("reading the X11 clipboard\n");
        QTest::newRow("compositor with ext-data-control-v1")
            << Session::waylandWithExt << true << QStringLiteral("ext_data_control_manager_v1")
            << QStringLiteral("[Wrenfold] Reading the clipboard through the compositor's "
                              "ext_data_control_manager_v1\n");
        QTest::newRow("compositor with the wlr protocol only")
            << Session::waylandWithWlr << true << QStringLiteral("zwlr_data_control_manager_v1")
            << QStringLiteral("[Wrenfold] Reading the clipboard through the compositor's "
                              "zwlr_data_control_manager_v1\n");
        QTest::newRow("compositor out of reach")
            << Session::waylandUnreachable << true << QString()
            << QStringLiteral("[Wrenfold] Wayland clipboard unavailable (cannot connect to the "
                              "Wayland compositor); reading the X11 clipboard\n");
    }

    void captureFollowsTheSession()
    {
        QFETCH(Session, session);
        QFETCH(bool, xWayland);
        QFETCH(QString, protocol);
        QFETCH(QString, output);

        const std::unique_ptr<WaylandTestCompositor> compositor = compositorFor(session);
        if (compositor) {
            qputenv("WAYLAND_DISPLAY", compositor->displayName());
        } else if (session == Session::waylandUnreachable) {
            qputenv("WAYLAND_DISPLAY", "wayland-absent");
        }
        // XWayland's part is played by an Xvfb.
        std::optional<PrivateXServer> xServer;
        // The xWayland column has an effect only for this session; in the other rows no X server
        // is started, whatever it says.
        if (xWayland && session == Session::waylandWithout) {
            xServer.emplace();
            QVERIFY(xServer->isRunning());
        }
        // Without a server the null array unsets DISPLAY, so an X display of the surrounding
        // session cannot influence the row. Declared after the server, so the variable is restored
        // before the server goes.
        const ScopedVariable display("DISPLAY",
                                     xServer ? xServer->display().toLocal8Bit() : QByteArray());

        QObject parent;
        StandardOutput standardOutput;
        std::unique_ptr<Pasteboard> pasteboard = PasteboardChoice::create(&parent);
        // text() also ends the redirection, so the report of a failed comparison reaches the real
        // output and not the file.
        QCOMPARE(standardOutput.text(), output);
        if (protocol.isEmpty()) {
            QVERIFY(dynamic_cast<QtPasteboard*>(pasteboard.get()) != nullptr);
        } else if (protocol == QLatin1String("X11")) {
            QVERIFY(dynamic_cast<X11SessionPasteboard*>(pasteboard.get()) != nullptr);
            // Its connections go before the X server does.
            pasteboard.reset();
        } else {
            const auto* wayland = dynamic_cast<WaylandPasteboard*>(pasteboard.get());
            QVERIFY(wayland != nullptr);
            QCOMPARE(wayland->protocolName(), protocol);
        }
    }

    void qtPlatformFollowsTheSession_data()
    {
        QTest::addColumn<Session>("session");
        // The value of QT_QPA_PLATFORM before the call, where a null array means unset; the next
        // column is its value afterwards.
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("X11 session") << Session::x11 << QByteArray() << QByteArray("xcb");
        QTest::newRow("compositor with ext-data-control-v1")
            << Session::waylandWithExt << QByteArray() << QByteArray("wayland;xcb");
        QTest::newRow("compositor with the wlr protocol only")
            << Session::waylandWithWlr << QByteArray() << QByteArray("wayland;xcb");
        // The X11 clipboard is read through connections of our own there, so
        // the windows can be Wayland's, which get the keyboard.
        QTest::newRow("compositor without data-control")
            << Session::waylandWithout << QByteArray() << QByteArray("wayland;xcb");
        QTest::newRow("compositor out of reach")
            << Session::waylandUnreachable << QByteArray() << QByteArray("xcb");
        // The same compositor gives "wayland;xcb" when nothing is set, so this row shows that an
        // existing value is not overwritten.
        QTest::newRow("the user's choice stays")
            << Session::waylandWithExt << QByteArray("xcb") << QByteArray("xcb");
    }

    // With an X display beside the session, as XWayland gives.
    void qtPlatformFollowsTheSession()
    {
        QFETCH(Session, session);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, expected);

        // The code under test writes this variable. Restoring it after each row keeps one row's
        // result from looking like a user's choice in the next.
        const ScopedVariable platform("QT_QPA_PLATFORM", chosen);
        // Only the variable is set; this test starts no X server behind it.
        const ScopedVariable display("DISPLAY", ":0");
        const std::unique_ptr<WaylandTestCompositor> compositor = compositorFor(session);
        if (compositor) {
            qputenv("WAYLAND_DISPLAY", compositor->displayName());
        } else if (session == Session::waylandUnreachable) {
            qputenv("WAYLAND_DISPLAY", "wayland-absent");
        }

        PasteboardChoice::chooseQtPlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
    }

private:
    // The WAYLAND_DISPLAY found at the start, null if there was none; cleanupTestCase puts it
    // back.
    QByteArray m_display;
};

QTEST_MAIN(TestPasteboardChoice)
#include "tst_PasteboardChoice.moc"

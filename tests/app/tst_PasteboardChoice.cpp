// SPDX-License-Identifier: GPL-3.0-or-later
// Which clipboard the program reads, by the session it runs in, on a Qt
// platform that is not Wayland's (offscreen here, as xcb under XWayland).
#include "WaylandTestCompositor.h"
#include "app/PasteboardChoice.h"
#include "platform/QtPasteboard.h"
#include "platform/WaylandPasteboard.h"

#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

enum class Session
{
    x11,
    waylandWithExt,
    waylandWithWlr,
    waylandUnreachable,
};

// What the code under it writes on standard output.
class StandardOutput
{
public:
    StandardOutput()
    {
        if (m_file.open()) {
            std::fflush(stdout);
            m_saved = ::dup(STDOUT_FILENO);
            ::dup2(m_file.handle(), STDOUT_FILENO);
        }
    }

    ~StandardOutput() { restore(); }

    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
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
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("output");
        QTest::newRow("X11 session") << Session::x11 << QString() << QString();
        QTest::newRow("compositor with ext-data-control-v1")
            << Session::waylandWithExt << QStringLiteral("ext_data_control_manager_v1")
            << QStringLiteral("[Wrenfold] Reading the clipboard through the compositor's "
                              "ext_data_control_manager_v1\n");
        QTest::newRow("compositor with the wlr protocol only")
            << Session::waylandWithWlr << QStringLiteral("zwlr_data_control_manager_v1")
            << QStringLiteral("[Wrenfold] Reading the clipboard through the compositor's "
                              "zwlr_data_control_manager_v1\n");
        QTest::newRow("compositor out of reach")
            << Session::waylandUnreachable << QString()
            << QStringLiteral("[Wrenfold] Wayland clipboard unavailable (cannot connect to the "
                              "Wayland compositor); reading the X11 clipboard\n");
    }

    void captureFollowsTheSession()
    {
        QFETCH(Session, session);
        QFETCH(QString, protocol);
        QFETCH(QString, output);

        std::unique_ptr<WaylandTestCompositor> compositor;
        if (session == Session::waylandWithExt || session == Session::waylandWithWlr) {
            compositor = std::make_unique<WaylandTestCompositor>(
                session == Session::waylandWithExt ? WaylandTestCompositor::Protocol::ext
                                                   : WaylandTestCompositor::Protocol::wlr);
            qputenv("WAYLAND_DISPLAY", compositor->displayName());
        } else if (session == Session::waylandUnreachable) {
            qputenv("WAYLAND_DISPLAY", "wayland-absent");
        }

        QObject parent;
        StandardOutput standardOutput;
        const std::unique_ptr<Pasteboard> pasteboard = PasteboardChoice::create(&parent);
        QCOMPARE(standardOutput.text(), output);
        if (protocol.isEmpty()) {
            QVERIFY(dynamic_cast<QtPasteboard*>(pasteboard.get()) != nullptr);
        } else {
            const auto* wayland = dynamic_cast<WaylandPasteboard*>(pasteboard.get());
            QVERIFY(wayland != nullptr);
            QCOMPARE(wayland->protocolName(), protocol);
        }
    }

    void qtPlatformFollowsTheSession_data()
    {
        QTest::addColumn<Session>("session");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("X11 session") << Session::x11 << QByteArray() << QByteArray("xcb");
        QTest::newRow("compositor with ext-data-control-v1")
            << Session::waylandWithExt << QByteArray() << QByteArray("wayland;xcb");
        QTest::newRow("compositor with the wlr protocol only")
            << Session::waylandWithWlr << QByteArray() << QByteArray("wayland;xcb");
        // As for GNOME's Mutter, which offers no data-control: only the X11
        // clipboard sees every copy there.
        QTest::newRow("compositor out of reach")
            << Session::waylandUnreachable << QByteArray() << QByteArray("xcb");
        QTest::newRow("the user's choice stays")
            << Session::waylandWithExt << QByteArray("xcb") << QByteArray("xcb");
    }

    // With an X display beside the session, as XWayland gives.
    void qtPlatformFollowsTheSession()
    {
        QFETCH(Session, session);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, expected);

        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const QByteArray display = qgetenv("DISPLAY");
        const auto restore = qScopeGuard([&] {
            for (const auto& [name, value] :
                 {std::pair("QT_QPA_PLATFORM", platform), std::pair("DISPLAY", display)}) {
                if (value.isNull()) {
                    qunsetenv(name);
                } else {
                    qputenv(name, value);
                }
            }
        });
        qputenv("DISPLAY", ":0");
        if (chosen.isNull()) {
            qunsetenv("QT_QPA_PLATFORM");
        } else {
            qputenv("QT_QPA_PLATFORM", chosen);
        }
        std::unique_ptr<WaylandTestCompositor> compositor;
        if (session == Session::waylandWithExt || session == Session::waylandWithWlr) {
            compositor = std::make_unique<WaylandTestCompositor>(
                session == Session::waylandWithExt ? WaylandTestCompositor::Protocol::ext
                                                   : WaylandTestCompositor::Protocol::wlr);
            qputenv("WAYLAND_DISPLAY", compositor->displayName());
        } else if (session == Session::waylandUnreachable) {
            qputenv("WAYLAND_DISPLAY", "wayland-absent");
        }

        PasteboardChoice::chooseQtPlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
    }

private:
    QByteArray m_display;
};

QTEST_MAIN(TestPasteboardChoice)
#include "tst_PasteboardChoice.moc"

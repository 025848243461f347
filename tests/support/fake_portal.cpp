// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for xdg-desktop-portal's GlobalShortcuts interface and its host
// application registry on a private session bus. It logs every call it gets on
// standard output, one line each, and answers as a portal would: Register
// takes the application id (no registry with --no-registry), CreateSession
// hands out a session, BindShortcuts confirms the shortcuts as asked (refuses
// with --refuse, never answers with --silent-bind); --response-first sends
// each Response before its method's reply. On standard input, a line
// "activate ID" sends the Activated signal for ID, and "close" closes the
// session as a portal that restarts does.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Answers shortcut calls on D-Bus and prints what it was asked, so that a test can play through a
// whole exchange. main turns the switches into a Behaviour, registers one object at the desktop
// path and then feeds it the lines read from standard input. handleMessage sorts each call to a
// handler, which logs it and answers through respond. CreateSession has to come first: it stores
// the session path that BindShortcuts is compared with and that activate and closeSession put in
// their signals.
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString registryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

void log(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Standard output is buffered in blocks when it is a pipe, so without the flush a process that
    // waits for a line would not get it in time.
    std::fflush(stdout);
}

// One entry of the a(sa{sv}) list of shortcuts that BindShortcuts answers.
struct BoundShortcut
{
    QString id;
    QVariantMap properties;
};

// The order of writing fixes the D-Bus signature (sa{sv}): the id, then the map of properties,
// inside one structure.
QDBusArgument& operator<<(QDBusArgument& argument, const BoundShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order in which they were written. Registering the type with QtDBus takes
// both operators, even though this program only sends it.
const QDBusArgument& operator>>(const QDBusArgument& argument, BoundShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// Turns a unique bus name into one element of an object path, where neither a colon nor a dot is
// allowed: ":1.42" becomes "1_42".
QString senderPart(const QString& sender)
{
    return sender.mid(1).replace(u'.', u'_');
}

// Takes whole messages instead of exporting slots, so one function sees every interface and member
// that is called on the path. It keeps one session at a time.
class FakePortal : public QDBusVirtualObject
{
public:
    struct Behaviour
    {
        // When false, Register gets the same UnknownInterface error as a call to a foreign
        // interface.
        bool registry = true;
        bool refuse = false;
        // Holds back only the Response signal; the method call itself still gets its reply. It is
        // tested before refuse and wins if both are set.
        bool silentBind = false;
        // Sends a request's Response before the method's reply, as the two
        // may reach the caller in either order.
        bool responseFirst = false;
    };

    explicit FakePortal(Behaviour behaviour) : m_behaviour(behaviour) {}

    // Pure virtual in the base class, so it needs a body; it describes no interface.
    QString introspect(const QString&) const override { return {}; }

    // Returns true on every path, which tells Qt that the message was dealt with here and that it
    // need not send an error reply itself.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Has to come before the next test, which turns away everything that is not
        // GlobalShortcuts. Without a registry the call falls through to that error.
        if (message.interface() == registryInterface && m_behaviour.registry &&
            message.member() == QStringLiteral("Register")) {
            log(QStringLiteral("Register %1").arg(message.arguments().value(0).toString()));
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != shortcutsInterface) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                QStringLiteral("only GlobalShortcuts here")));
            return true;
        }
        if (message.member() == QStringLiteral("CreateSession")) {
            createSession(message, connection);
        } else if (message.member() == QStringLiteral("BindShortcuts")) {
            bindShortcuts(message, connection);
        } else {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), message.member()));
        }
        return true;
    }

    // Sends the signal from the desktop path and names the session in its first argument. The id
    // is passed on as typed, without a look at what was bound.
    void activate(const QString& id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(desktopPath, shortcutsInterface,
                                                         QStringLiteral("Activated"));
        // The types decide the signature (osta{sv}). A bare string would go out as s instead of o,
        // and a bare 0 as a 32-bit integer instead of t.
        signal << QVariant::fromValue(QDBusObjectPath(m_session)) << id
               << QVariant::fromValue(qulonglong(0)) << QVariantMap();
        QDBusConnection::sessionBus().send(signal);
        log(QStringLiteral("Activated %1").arg(id));
    }

    // Unlike Activated, this signal comes from the session's own path, so m_session has to hold a
    // valid path by then.
    void closeSession()
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
        signal << QVariantMap();
        QDBusConnection::sessionBus().send(signal);
        log(QStringLiteral("Closed"));
    }

private:
    // A map inside a message arrives as a QDBusArgument still to be unpacked, which qdbus_cast
    // does. A missing argument gives an empty map.
    static QVariantMap options(const QVariant& argument)
    {
        return qdbus_cast<QVariantMap>(argument);
    }

    // Builds the request's path from the caller's bus name and token, so the caller can work it
    // out and listen there before it calls. For ":1.42" and the token "t1" it ends in
    // /request/1_42/t1. Without a response code only the reply is sent.
    QString respond(const QDBusMessage& message, const QDBusConnection& connection,
                    const QString& token, std::optional<uint> response, const QVariantMap& results)
    {
        const QString request = desktopPath + QStringLiteral("/request/") +
                                senderPart(message.service()) + u'/' + token;
        const QDBusMessage reply =
            message.createReply(QVariant::fromValue(QDBusObjectPath(request)));
        if (!m_behaviour.responseFirst) {
            connection.send(reply);
        }
        // Asks whether there is a code, not whether it is nonzero: 0 means success and must be
        // sent too.
        if (response) {
            QDBusMessage signal = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"));
            signal << *response << results;
            connection.send(signal);
        }
        if (m_behaviour.responseFirst) {
            connection.send(reply);
        }
        return request;
    }

    void createSession(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const QVariantMap given = options(message.arguments().value(0));
        // Must be set before respond, which sends it back as session_handle.
        m_session = desktopPath + QStringLiteral("/session/") + senderPart(message.service()) +
                    u'/' + given.value(QStringLiteral("session_handle_token")).toString();
        // Logged before the answer goes out, so whoever has the answer can rely on the line being
        // written.
        log(QStringLiteral("CreateSession"));
        respond(message, connection, given.value(QStringLiteral("handle_token")).toString(), 0,
                {{QStringLiteral("session_handle"), m_session}});
    }

    void bindShortcuts(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const QList<QVariant> arguments = message.arguments();
        const QString session = qdbus_cast<QDBusObjectPath>(arguments.value(0)).path();
        QStringList shortcuts;
        QList<BoundShortcut> bound;
        // The list arrives unparsed and is read front to back, with each begin matched by its end.
        // It is const because the const overloads of beginStructure and endStructure read, while
        // the others write.
        const QDBusArgument list = arguments.value(1).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id;
            QVariantMap properties;
            list.beginStructure();
            list >> id >> properties;
            list.endStructure();
            bound.append(
                {id,
                 {{QStringLiteral("description"), properties.value(QStringLiteral("description"))},
                  {QStringLiteral("trigger_description"),
                   properties.value(QStringLiteral("preferred_trigger"))}}});
            // The three values are filled in at once, so a "%1" inside a description is left
            // alone. An entry looks like "open|Open list|CTRL+V", and commas join the entries.
            shortcuts << QStringLiteral("%1|%2|%3")
                             .arg(id, properties.value(QStringLiteral("description")).toString(),
                                  properties.value(QStringLiteral("preferred_trigger")).toString());
        }
        list.endArray();
        // A wrong session is only reported in the log; the answer does not depend on it.
        log(QStringLiteral("BindShortcuts %1 %2")
                .arg(session == m_session ? QStringLiteral("session-ok")
                                          : QStringLiteral("session-wrong"),
                     shortcuts.join(u',')));
        const QString token = options(arguments.value(3)).value("handle_token").toString();
        if (m_behaviour.silentBind) {
            respond(message, connection, token, std::nullopt, {});
        } else if (m_behaviour.refuse) {
            respond(message, connection, token, 2, {});
        } else {
            respond(message, connection, token, 0,
                    {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
        }
    }

    Behaviour m_behaviour;
    // Empty until the first CreateSession; a later one replaces it.
    QString m_session;
};

} // namespace

// The macro specialises a template of Qt's in the global namespace, so it has to stand outside the
// unnamed one.
Q_DECLARE_METATYPE(BoundShortcut)

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // The element and its list are separate types to QtDBus. Both must be known before
    // BindShortcuts can send its results.
    qDBusRegisterMetaType<BoundShortcut>();
    qDBusRegisterMetaType<QList<BoundShortcut>>();
    const QStringList arguments = QCoreApplication::arguments();
    FakePortal portal({.registry = !arguments.contains(QStringLiteral("--no-registry")),
                       .refuse = arguments.contains(QStringLiteral("--refuse")),
                       .silentBind = arguments.contains(QStringLiteral("--silent-bind")),
                       .responseFirst = arguments.contains(QStringLiteral("--response-first"))});
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes first, so that a client which sees the service name appear already finds
    // something at the path.
    if (!bus.registerVirtualObject(desktopPath, &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&portal, &input] {
        char buffer[256];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof(buffer) - 1);
        // End of input or an error ends the program. A descriptor at its end stays readable, so
        // the notifier is switched off to keep it from firing again.
        if (size <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        for (const QString& line : QString::fromUtf8(buffer, size).split(u'\n')) {
            if (line.startsWith(QStringLiteral("activate "))) {
                // 9 is the length of "activate " with its space, so "activate open" passes on
                // "open".
                portal.activate(line.mid(9));
            } else if (line == QStringLiteral("close")) {
                portal.closeSession();
            }
        }
    });
    // Printed once the name is held and input is watched, so a test can wait for this line before
    // its first call.
    log(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortalGlobalShortcut.h"

#include "platform/ApplicationId.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaType>
#include <algorithm>

namespace {

// Obtains a global shortcut through a chain of asynchronous D-Bus calls: register the application,
// create a session, bind the shortcut, then listen for presses. m_step records the position in
// that chain and decides what an incoming Response or signal means. The session and bind calls
// both go through callWithRequest(), whose real result comes later as a Response signal in
// handleResponse(), with one timer bounding the wait. Errors along the way lead to fail(), while a
// session closed after it has lasted long enough leads back to createSession().
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString registryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");

// One entry of BindShortcuts' a(sa{sv}) argument.
struct PortalShortcutEntry
{
    QString id;
    QVariantMap properties;
};

// Writes the structure as (sa{sv}); the reading operator below must take the members in the same
// order. Registering the type with QtDBus needs both operators.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

// Gives the common cases a readable reason: no service at all, or a portal without the interface.
// Other errors keep the text that came with them.
QString callFailure(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return QStringLiteral("no portal on the session bus");
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownObject:
        return QStringLiteral("the portal has no GlobalShortcuts interface");
    default:
        return error.message();
    }
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcutEntry)

PortalGlobalShortcut::PortalGlobalShortcut(Shortcut shortcut, QDBusConnection bus,
                                           PortalPatience patience, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_shortcut(std::move(shortcut)), m_patience(patience)
{
    // Needed before bindShortcut() puts the list into a message: QtDBus can't marshal a custom
    // type it has not been told of. The element and the list are separate types, so each is
    // registered.
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    m_responseTimer.setSingleShot(true);
    m_responseTimer.setInterval(m_patience.response);
    connect(&m_responseTimer, &QTimer::timeout, this, [this] {
        // Unsubscribes first, so that an answer arriving after the time ran out no longer reaches
        // handleResponse().
        m_bus.disconnect(portalService, m_expectedRequest, requestInterface,
                         QStringLiteral("Response"), this, SLOT(handleResponse(uint, QVariantMap)));
        fail(QStringLiteral("the portal did not answer"));
    });
}

PortalGlobalShortcut::~PortalGlobalShortcut() = default;

void PortalGlobalShortcut::start()
{
    if (!m_bus.isConnected()) {
        fail(QStringLiteral("no session bus"));
        return;
    }
    registerApplication();
}

// Returns at once; the session is created from the reply's handler, so the portal has dealt with
// the registration before the first shortcuts call. The response timer isn't running in this step.
void PortalGlobalShortcut::registerApplication()
{
    m_step = Step::registering;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, registryInterface,
                                                       QStringLiteral("Register"));
    call << QString(applicationId) << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<> reply = *finished;
                // Portals older than the registry, or one that knows us already,
                // take the session all the same.
                if (reply.isError() && reply.error().type() == QDBusError::ServiceUnknown) {
                    fail(callFailure(reply.error()));
                    return;
                }
                createSession();
            });
}

void PortalGlobalShortcut::createSession()
{
    m_step = Step::creatingSession;
    // Two tokens are drawn here, one for the request and one for the session. On a first run they
    // are wrenfold1 and wrenfold2, and bindShortcut() then draws wrenfold3; after a closed session
    // the count goes on with wrenfold4.
    const QString token = nextToken();
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), nextToken()}};
    callWithRequest(std::move(call), token);
}

// Needs m_session, so it runs from handleResponse() once the session handle is known.
void PortalGlobalShortcut::bindShortcut()
{
    m_step = Step::binding;
    const QString token = nextToken();
    const QList<PortalShortcutEntry> shortcuts{
        {m_shortcut.id,
         {{QStringLiteral("description"), m_shortcut.description},
          {QStringLiteral("preferred_trigger"), m_shortcut.preferredTrigger}}}};
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, shortcutsInterface, QStringLiteral("BindShortcuts"));
    // The session is wrapped as an object path because D-Bus gives paths a type of their own; a
    // bare QString would be sent as a string and change the call's signature.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    callWithRequest(std::move(call), token);
}

void PortalGlobalShortcut::callWithRequest(QDBusMessage call, const QString& token)
{
    // Subscribed before the call, so a Response sent right after the reply is
    // not missed.
    m_expectedRequest = requestPath(token);
    m_bus.connect(portalService, m_expectedRequest, requestInterface, QStringLiteral("Response"),
                  this, SLOT(handleResponse(uint, QVariantMap)));
    // Runs on past a successful reply, since the reply merely names the request; handleResponse()
    // stops it when the Response comes.
    m_responseTimer.start();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The lambda keeps its own copy of the path, because m_expectedRequest may have moved on when
    // it runs.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, requested = m_expectedRequest](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // The request's Response can be handled before its reply, and
                // the next request may then be under way: the reply of an
                // earlier one changes nothing.
                if (m_expectedRequest != requested) {
                    return;
                }
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    m_responseTimer.stop();
                    fail(callFailure(reply.error()));
                    return;
                }
                // Older portals chose the request path themselves.
                const QString path = reply.value().path();
                // The subscription follows the path the portal returned; left on the predicted
                // one, it would miss the Response and the timer would report a failure.
                if (path != m_expectedRequest) {
                    m_bus.disconnect(portalService, m_expectedRequest, requestInterface,
                                     QStringLiteral("Response"), this,
                                     SLOT(handleResponse(uint, QVariantMap)));
                    m_expectedRequest = path;
                    m_bus.connect(portalService, path, requestInterface, QStringLiteral("Response"),
                                  this, SLOT(handleResponse(uint, QVariantMap)));
                }
            });
}

void PortalGlobalShortcut::handleResponse(uint response, const QVariantMap& results)
{
    m_responseTimer.stop();
    // Each request is answered once. This must come before bindShortcut(), which overwrites
    // m_expectedRequest and with it the path needed to unsubscribe.
    m_bus.disconnect(portalService, m_expectedRequest, requestInterface, QStringLiteral("Response"),
                     this, SLOT(handleResponse(uint, QVariantMap)));
    // Zero means success, 1 that the user cancelled, and other values that the request ended in
    // some other way.
    if (response != 0) {
        fail(response == 1 ? QStringLiteral("the user cancelled")
                           : QStringLiteral("the portal refused"));
        return;
    }
    if (m_step == Step::creatingSession) {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // Accepts the handle either as an object path or as a plain string; a missing entry gives
        // an empty string and fails below.
        m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
        if (m_session.isEmpty()) {
            fail(QStringLiteral("the portal gave no session"));
            return;
        }
        // Needs m_session, as the Closed signal is subscribed to on the session's own path.
        watchSession(true);
        bindShortcut();
        return;
    }
    if (m_step == Step::binding) {
        finishBinding(results);
    }
}

void PortalGlobalShortcut::finishBinding(const QVariantMap& results)
{
    // The portal lists what it bound; a list without our shortcut means the
    // user or the desktop left it out.
    if (results.contains(QStringLiteral("shortcuts"))) {
        const QVariant listed = results.value(QStringLiteral("shortcuts"));
        QList<PortalShortcutEntry> shortcuts;
        // QtDBus delivers a nested list of structures as an unread QDBusArgument. A value of
        // another type leaves the list empty, which is then reported as no shortcut bound.
        if (listed.metaType() == QMetaType::fromType<QDBusArgument>()) {
            listed.value<QDBusArgument>() >> shortcuts;
        }
        const bool ours = std::any_of(
            shortcuts.cbegin(), shortcuts.cend(),
            [this](const PortalShortcutEntry& entry) { return entry.id == m_shortcut.id; });
        if (!ours) {
            fail(QStringLiteral("the portal bound no shortcut"));
            return;
        }
    }
    m_step = Step::bound;
    // Starts the clock handleClosed() reads to tell a short-lived session from one worth
    // replacing.
    m_sinceBound.start();
    Q_EMIT bound();
}

void PortalGlobalShortcut::watchSession(bool watch)
{
    if (watch) {
        m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"),
                      this,
                      SLOT(handleActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        m_bus.connect(portalService, m_session, sessionInterface, QStringLiteral("Closed"), this,
                      SLOT(handleClosed(QVariantMap)));
        return;
    }
    // Disconnecting works by matching, so these arguments must equal those used to connect,
    // m_session included.
    m_bus.disconnect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"),
                     this,
                     SLOT(handleActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    m_bus.disconnect(portalService, m_session, sessionInterface, QStringLiteral("Closed"), this,
                     SLOT(handleClosed(QVariantMap)));
}

void PortalGlobalShortcut::handleClosed(const QVariantMap&)
{
    if (m_step != Step::bound) {
        return;
    }
    // Has to precede the clearing of m_session, which it uses to find the Closed subscription.
    watchSession(false);
    m_session.clear();
    // With the default of 5 seconds, a session closed after 3000 ms fails, while one closed after
    // 60000 ms is created anew. This keeps a portal that closes sessions at once from causing an
    // endless loop.
    if (m_sinceBound.elapsed() < m_patience.shortestSession.count()) {
        fail(QStringLiteral("the portal closed the session"));
        return;
    }
    // The portal restarted or let the session go: the shortcut is gone with it.
    createSession();
}

void PortalGlobalShortcut::handleActivated(const QDBusObjectPath& session,
                                           const QString& shortcutId, qulonglong,
                                           const QVariantMap&)
{
    // Activated comes from the portal's common object path, so the session and the shortcut id
    // must both match.
    if (m_step == Step::bound && session.path() == m_session && shortcutId == m_shortcut.id) {
        Q_EMIT activated();
    }
}

QString PortalGlobalShortcut::requestPath(const QString& token) const
{
    // Predicts the path from the connection's unique name: ":1.42" loses its colon and becomes
    // "1_42", so token wrenfold1 gives /org/freedesktop/portal/desktop/request/1_42/wrenfold1.
    QString sender = m_bus.baseService();
    sender.remove(0, 1).replace(u'.', u'_');
    return portalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

QString PortalGlobalShortcut::nextToken()
{
    return QStringLiteral("wrenfold%1").arg(++m_tokenCounter);
}

// The first reason wins: later failures find the step already set and emit nothing. The step
// changes before the signal goes out, so a listener's slot already meets the final state.
void PortalGlobalShortcut::fail(const QString& reason)
{
    if (m_step == Step::failed) {
        return;
    }
    m_step = Step::failed;
    m_responseTimer.stop();
    Q_EMIT failed(reason);
}

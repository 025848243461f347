// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>

class QDBusMessage;

// How long PortalGlobalShortcut waits for the portal.
struct PortalPatience
{
    // For each Response; the portal's dialog waits for the user.
    std::chrono::milliseconds response{std::chrono::minutes(2)};
    // A session closed sooner after binding is not bound again: the portal
    // would only close it again.
    std::chrono::milliseconds shortestSession{std::chrono::seconds(5)};
};

// A desktop-wide shortcut obtained from the XDG desktop portal's
// GlobalShortcuts interface, for sessions where no X11 key grab reaches every
// application (native Wayland). The program first registers its application id
// with the host portal registry (current portals refuse unsandboxed programs
// they cannot name). The portal asks the user to confirm or change the
// trigger; presses then arrive as its Activated signal. A session the portal
// closes is created and bound again.
class PortalGlobalShortcut : public QObject
{
    Q_OBJECT

public:
    struct Shortcut
    {
        QString id;
        QString description;
        QString preferredTrigger; // in the portal's shortcut notation, e.g. "ALT+SHIFT+v"
    };

    explicit PortalGlobalShortcut(Shortcut shortcut,
                                  QDBusConnection bus = QDBusConnection::sessionBus(),
                                  PortalPatience patience = {}, QObject* parent = nullptr);
    ~PortalGlobalShortcut() override;

    // Registers, creates the portal session and binds the shortcut; reports
    // the outcome with bound() or failed(). Call once.
    void start();

Q_SIGNALS:
    void bound();
    // The portal is missing, refused, did not answer in time, or answered
    // nonsense; `reason` says which.
    void failed(const QString& reason);
    void activated();

private Q_SLOTS:
    void handleResponse(uint response, const QVariantMap& results);
    void handleActivated(const QDBusObjectPath& session, const QString& shortcutId,
                         qulonglong timestamp, const QVariantMap& options);
    void handleClosed(const QVariantMap& details);

private:
    enum class Step
    {
        idle,
        registering,
        creatingSession,
        binding,
        bound,
        failed,
    };

    void registerApplication();
    void createSession();
    void bindShortcut();
    void finishBinding(const QVariantMap& results);
    void watchSession(bool watch);
    // Sends a portal call that answers with a Request object, expected at the
    // path made from `token`; its Response arrives in handleResponse().
    void callWithRequest(QDBusMessage call, const QString& token);
    QString requestPath(const QString& token) const;
    QString nextToken();
    void fail(const QString& reason);

    QDBusConnection m_bus;
    Shortcut m_shortcut;
    Step m_step = Step::idle;
    QString m_expectedRequest;
    QString m_session;
    int m_tokenCounter = 0;
    PortalPatience m_patience;
    QTimer m_responseTimer;
    QElapsedTimer m_sinceBound;
};

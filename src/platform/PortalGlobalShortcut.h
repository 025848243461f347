#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusMessage;

// A desktop-wide shortcut obtained from the XDG desktop portal's
// GlobalShortcuts interface, for sessions where no X11 key grab reaches every
// application (native Wayland). The portal asks the user to confirm or change
// the trigger; presses then arrive as its Activated signal.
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
                                  QObject* parent = nullptr);
    ~PortalGlobalShortcut() override;

    // Creates the portal session and binds the shortcut; reports the outcome
    // with bound() or failed(). Call once.
    void start();

Q_SIGNALS:
    void bound();
    // The portal is missing, refused, or answered nonsense; `reason` says which.
    void failed(const QString& reason);
    void activated();

private Q_SLOTS:
    void handleResponse(uint response, const QVariantMap& results);
    void handleActivated(const QDBusObjectPath& session, const QString& shortcutId,
                         qulonglong timestamp, const QVariantMap& options);

private:
    enum class Step
    {
        idle,
        creatingSession,
        binding,
        bound,
        failed,
    };

    void createSession();
    void bindShortcut();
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
};

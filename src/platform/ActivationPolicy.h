// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

class QWindow;
class X11TaskbarHints;

// Whether the application's windows have a taskbar entry (regular) or stay
// out of the taskbar, pager and task switcher (accessory). The policy holds
// for the windows that exist when it is set and for every window shown later.
// Popups, tool windows and windows that bypass the window manager keep their
// own behaviour. On a desktop other than X11 there is nothing to apply.
class ActivationPolicy : public QObject
{
    Q_OBJECT

public:
    enum class Policy
    {
        regular,
        accessory,
    };

    explicit ActivationPolicy(QObject* parent = nullptr);
    ~ActivationPolicy() override;

    Policy policy() const { return m_policy; }
    void setPolicy(Policy policy);

    // A window the user thinks of as one of the application's windows: a
    // top-level normal window or dialog that the window manager handles.
    static bool isApplicationWindow(const QWindow& window);

Q_SIGNALS:
    void policyChanged(ActivationPolicy::Policy policy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QWindow& window, bool mapped) const;

    Policy m_policy = Policy::regular;
    std::unique_ptr<X11TaskbarHints> m_x11;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalKeyGrabber.h"

#include <QEvent>
#include <QObject>

// A key grab that hands every press straight to the handler, as the X11 one
// does from its event filter.
class DirectKeyGrabber final : public GlobalKeyGrabber
{
public:
    int registerHotKey(QKeyCombination, const HotKeyId& id) override
    {
        m_id = id;
        return 0;
    }
    void unregisterHotKey(const HotKeyId&) override {}
    int installHandler(Handler handler) override
    {
        m_handler = std::move(handler);
        return 0;
    }
    void removeHandler() override { m_handler = nullptr; }

    void press() const { m_handler(m_id); }

private:
    HotKeyId m_id;
    Handler m_handler;
};

// Notes when the popover's list has been painted.
class PaintWatcher final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return false;
    }
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakePasteSender.h"
#include "TestStoreFixture.h"
#include "platform/GlobalKeyGrabber.h"
#include "ui/menubar/GlobalHotKeyManager.h"
#include "ui/menubar/MenuBarController.h"
#include "ui/menubar/MenuBarPopoverView.h"
#include "ui/menubar/PopoverListView.h"

#include <QApplication>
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

// The tray controller and the shortcut, offscreen, over a real database that
// the benchmark seeds.
struct PopoverBench
{
    explicit PopoverBench(const TestStoreFixture::Options& options = {})
        : store(options), controller(store.settings(), store.store(),
                                     {[] {},
                                      [] {
                                      }},
                                     pasteSender, true),
          hotKeys(grabber, [this] { controller.togglePopover(); })
    {
        controller.popover().listView()->viewport()->installEventFilter(&watcher);
    }

    void processUntilPainted()
    {
        watcher.painted = false;
        while (!watcher.painted) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }

    void close()
    {
        controller.closePopover();
        QApplication::processEvents();
    }

    TestStoreFixture store;
    DirectKeyGrabber grabber;
    FakePasteSender pasteSender;
    MenuBarController controller;
    GlobalHotKeyManager hotKeys;
    PaintWatcher watcher;
};

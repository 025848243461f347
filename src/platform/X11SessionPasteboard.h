// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Pasteboard.h"

#include <QObject>
#include <memory>

class X11ClipboardFollower;
class X11ClipboardOwner;

// The X11 clipboard through connections of our own, whatever Qt platform draws
// the windows: for a Wayland session whose compositor offers no data-control
// but hands its clipboard to XWayland (GNOME's Mutter), where Qt runs on
// Wayland so that our windows get the keyboard. Copies are read by an
// X11ClipboardFollower; our writes are served by an X11ClipboardOwner, counted
// once when made, and known to the reader by the owner's windows.
class X11SessionPasteboard final : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    // Nothing when no X server answers on $DISPLAY or it lacks XFixes.
    static std::unique_ptr<X11SessionPasteboard> open();
    ~X11SessionPasteboard() override;

    long long changeCount() const override { return m_changeCount; }
    std::optional<QString> text() const override;
    void clearAndWriteText(const QString& text) override;
    std::optional<ClipboardImage> image() const override;
    void clearAndWriteImage(const ClipboardImage& image) override;
    bool setChangeListener(std::function<void()> listener) override;
    bool setAbandonListener(std::function<void()> listener) override;

private:
    X11SessionPasteboard(std::unique_ptr<X11ClipboardOwner> owner,
                         std::unique_ptr<X11ClipboardFollower> follower);
    void countChange();
    // Counted before it is made: the store must see the new count at once.
    void countOwnWrite();

    std::unique_ptr<X11ClipboardOwner> m_owner;
    std::unique_ptr<X11ClipboardFollower> m_follower;
    long long m_changeCount = 0;
    std::function<void()> m_changeListener;
    std::function<void()> m_abandonListener;
};

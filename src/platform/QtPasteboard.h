// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Pasteboard.h"
#include "platform/X11ClipboardFollower.h"

#include <QClipboard>
#include <QObject>
#include <memory>

class QMimeData;

// The desktop clipboard (clipboard mode, not the X11 primary selection) behind
// the store's Pasteboard. Qt gives no change counter, so this object keeps one,
// raised on every change notification it sees; a write of our own is counted
// once, when it is made, and its later notification is not counted again.
// On X11 the text or picture is read off the user-interface thread as soon as
// another application takes the clipboard (X11ClipboardFollower), and the
// count is raised when that read ends, so the store's poll finds it ready and
// never waits. The follower also tells when the clipboard is left empty.
class QtPasteboard final : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    // The MIME type password managers set on copied secrets; its value "secret"
    // means the text must never be recorded.
    static constexpr const char* passwordManagerHintFormat = "x-kde-passwordManagerHint";

    explicit QtPasteboard(QClipboard* clipboard, QObject* parent = nullptr);
    ~QtPasteboard() override;

    long long changeCount() const override { return m_changeCount; }
    std::optional<QString> text() const override;
    void clearAndWriteText(const QString& text) override;
    std::optional<ClipboardImage> image() const override;
    void clearAndWriteImage(const ClipboardImage& image) override;
    bool setChangeListener(std::function<void()> listener) override;
    bool setAbandonListener(std::function<void()> listener) override;

    // Whether the data is plain text that may be recorded.
    static std::optional<QString> recordableText(const QMimeData* data);
    // Whether the data is a picture, and no text, that may be recorded;
    // its header read on the calling thread.
    static std::optional<ClipboardImage> recordableImage(const QMimeData* data);

private:
    void onChanged(QClipboard::Mode mode);
    void openFollower();
    void countChange();
    // Makes `data` the clipboard's content, counted as our own write.
    void write(QMimeData* data);

    QClipboard* m_clipboard;
    long long m_changeCount = 0;
    std::function<void()> m_changeListener;
    std::function<void()> m_abandonListener;
    std::unique_ptr<X11ClipboardFollower> m_follower;
    // The data of our last write while its own change notification is still to come.
    const QMimeData* m_pendingOwnData = nullptr;
};

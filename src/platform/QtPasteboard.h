#pragma once

#include "core/Pasteboard.h"

#include <QClipboard>
#include <QObject>

class QMimeData;

// The desktop clipboard (clipboard mode, not the X11 primary selection) behind
// the store's Pasteboard. Qt gives no change counter, so this object keeps one,
// raised on every change notification it sees; a write of our own is counted
// once, when it is made, and its later notification is not counted again.
class QtPasteboard final : public QObject, public Pasteboard
{
    Q_OBJECT

public:
    // The MIME type password managers set on copied secrets; its value "secret"
    // means the text must never be recorded.
    static constexpr const char* passwordManagerHintFormat = "x-kde-passwordManagerHint";

    explicit QtPasteboard(QClipboard* clipboard, QObject* parent = nullptr);

    long long changeCount() const override { return m_changeCount; }
    std::optional<QString> text() const override;
    void clearAndWriteText(const QString& text) override;
    bool setChangeListener(std::function<void()> listener) override;

    // Whether the data is plain text that may be recorded.
    static std::optional<QString> recordableText(const QMimeData* data);

private:
    void onChanged(QClipboard::Mode mode);

    QClipboard* m_clipboard;
    long long m_changeCount = 0;
    std::function<void()> m_changeListener;
    // The data of our last write while its own change notification is still to come.
    const QMimeData* m_pendingOwnData = nullptr;
};

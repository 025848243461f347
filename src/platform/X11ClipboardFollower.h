// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"
#include "platform/X11ClipboardReader.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// What an X11ClipboardReader learns of the X11 clipboard, kept for a
// pasteboard on the user-interface thread: the text or picture read after each
// change made by another program, told as a change once that read ended, so
// that the store's poll finds it ready and never waits. A reader whose
// connection broke is opened again.
class X11ClipboardFollower final : public QObject
{
    Q_OBJECT

public:
    // Nothing when no X server answers on $DISPLAY or it lacks XFixes. The
    // clipboard taken by a window of `own` is our write, not a change.
    static std::unique_ptr<X11ClipboardFollower> open(X11ClipboardReader::OwnClient own);
    ~X11ClipboardFollower() override;

    std::optional<QString> text() const { return m_text; }
    std::optional<ClipboardImage> image() const { return m_image; }
    // Our own write replaces the content: a read still under way is of what
    // it replaced, and its result no longer counts.
    void ownWrite();

Q_SIGNALS:
    // Another program's copy was read (or could not be): raise the count.
    void changed();
    // The clipboard was left empty by its owner; a change it implies, when
    // that owner's copy was never read, is told first.
    void abandoned();
    // The reader lost its connection and no new one could be opened: nothing
    // is followed from now on.
    void lost();

private:
    X11ClipboardFollower(X11ClipboardReader::OwnClient own,
                         std::unique_ptr<X11ClipboardReader> reader);
    void connectReader();
    void onReadFinished(quint64 request, X11ClipboardReader::Outcome outcome, const QString& text,
                        const ClipboardImage& image);
    void onAbandoned();
    void onReaderBroken();

    X11ClipboardReader::OwnClient m_own;
    std::unique_ptr<X11ClipboardReader> m_reader;
    // The read whose result counts; earlier ones were overtaken.
    quint64 m_readRequest = 0;
    // The newest read whose result came (or that our own write made moot).
    quint64 m_answeredRequest = 0;
    std::optional<QString> m_text;
    std::optional<ClipboardImage> m_image;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardImage.h"

#include <QString>
#include <functional>
#include <optional>

// The desktop clipboard as the store sees it: a change counter, plain text
// and pictures.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;

    // Raised on every clipboard change, our own writes included. After
    // clearAndWriteText() returns, the count already includes that write.
    virtual long long changeCount() const = 0;
    // The plain text on the clipboard; nothing for non-text content and for
    // content a password manager marked secret.
    virtual std::optional<QString> text() const = 0;
    virtual void clearAndWriteText(const QString& text) = 0;

    // The picture on the clipboard when it offers no text type but an image
    // (PNG first, else another image type the GUI library reads), with its
    // type, size (from its header) and bytes; the thumbnail, made from the
    // whole picture, is left to the store, and so is the digest. Nothing when
    // text is offered, for content a password manager marked secret, and on a
    // clipboard that cannot read images. Ready at the same moment as text().
    virtual std::optional<ClipboardImage> image() const { return std::nullopt; }
    // Puts `image` on the clipboard under its own type, and also as image/png
    // when that is another; counted like clearAndWriteText().
    virtual void clearAndWriteImage(const ClipboardImage& image) { static_cast<void>(image); }
    // Calls `listener` after each change that raises the count, our own writes
    // excepted; an empty function stops the calls. Returns false when this
    // clipboard cannot tell about changes, so that they must be polled for.
    virtual bool setChangeListener(std::function<void()> listener) = 0;
    // Calls `listener` when the clipboard was left empty because the
    // application that owned it quit or gave it up. Such an emptying does not
    // raise the count: what was copied last is still the newest content. An
    // empty function stops the calls. Returns false when this clipboard cannot
    // tell why it became empty.
    virtual bool setAbandonListener(std::function<void()> listener)
    {
        static_cast<void>(listener);
        return false;
    }
};

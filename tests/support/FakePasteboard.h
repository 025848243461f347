// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Pasteboard.h"

#include <QString>
#include <optional>

// The clipboard as tests drive it. Every change made "from another
// application" and every write of our own raises the change count, as the
// real pasteboard does.
class FakePasteboard final : public Pasteboard
{
public:
    long long changeCount() const override { return m_changeCount; }
    std::optional<QString> text() const override { return m_text; }
    // Counts as a write of ours: raises the change count and writesByApp().
    void clearAndWriteText(const QString& text) override;
    // The picture when no text is offered; counts how often it was read.
    std::optional<ClipboardImage> image() const override;
    // Counts as a write of ours, as clearAndWriteText() does.
    void clearAndWriteImage(const ClipboardImage& image) override;
    // Answers whether notifications were enabled before the store was built.
    bool setChangeListener(std::function<void()> listener) override;
    bool setAbandonListener(std::function<void()> listener) override;

    // From now on copies from other applications call the change listener, as
    // a desktop clipboard with change notification does.
    void enableChangeNotification() { m_notifies = true; }

    // Another application copied plain text.
    void copyTextFromOtherApp(const QString& text);
    // Another application copied an image, files or other non-text data.
    void copyNonTextFromOtherApp();
    // Another application copied a picture and no text.
    void copyImageFromOtherApp(const ClipboardImage& image);
    // A password manager copied text marked secret: the wrapper never hands it out.
    void copySecretFromOtherApp(const QString& text);

    // The application that owned the clipboard quit: the clipboard is empty,
    // and the change count stays where the owner's copy left it.
    void ownerLeaves();

    // How many times clearAndWriteText() ran.
    int writesByApp() const { return m_writesByApp; }
    // How many times image() was asked.
    int imageReads() const { return m_imageReads; }

private:
    long long m_changeCount = 1;
    std::optional<QString> m_text;
    std::optional<ClipboardImage> m_image;
    mutable int m_imageReads = 0;
    int m_writesByApp = 0;
    bool m_notifies = false;
    std::function<void()> m_changeListener;
    std::function<void()> m_abandonListener;

    void otherAppChanged();
};

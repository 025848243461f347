// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakePasteboard.h"

void FakePasteboard::clearAndWriteText(const QString& text)
{
    ++m_changeCount;
    m_text = text;
    m_image.reset();
    ++m_writesByApp;
}

std::optional<ClipboardImage> FakePasteboard::image() const
{
    ++m_imageReads;
    return m_text ? std::nullopt : m_image;
}

void FakePasteboard::clearAndWriteImage(const ClipboardImage& image)
{
    ++m_changeCount;
    m_text.reset();
    m_image = image;
    ++m_writesByApp;
}

void FakePasteboard::copyTextFromOtherApp(const QString& text)
{
    ++m_changeCount;
    m_text = text;
    m_image.reset();
    otherAppChanged();
}

void FakePasteboard::copyNonTextFromOtherApp()
{
    ++m_changeCount;
    m_text.reset();
    m_image.reset();
    otherAppChanged();
}

void FakePasteboard::copyImageFromOtherApp(const ClipboardImage& image)
{
    ++m_changeCount;
    m_text.reset();
    m_image = image;
    otherAppChanged();
}

void FakePasteboard::copySecretFromOtherApp(const QString&)
{
    ++m_changeCount;
    m_text.reset();
    m_image.reset();
    otherAppChanged();
}

bool FakePasteboard::setChangeListener(std::function<void()> listener)
{
    m_changeListener = std::move(listener);
    return m_notifies;
}

bool FakePasteboard::setAbandonListener(std::function<void()> listener)
{
    m_abandonListener = std::move(listener);
    return true;
}

void FakePasteboard::ownerLeaves()
{
    // As with the desktop's clipboards, the text read last stays readable
    // while the listener runs, so a change not polled yet can still be taken;
    // the clipboard is empty afterwards unless the listener wrote to it.
    const int writesBefore = m_writesByApp;
    if (m_abandonListener)
        m_abandonListener();
    if (m_writesByApp == writesBefore) {
        m_text.reset();
        m_image.reset();
    }
}

void FakePasteboard::otherAppChanged()
{
    if (m_notifies && m_changeListener)
        m_changeListener();
}

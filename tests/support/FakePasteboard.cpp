#include "FakePasteboard.h"

void FakePasteboard::clearAndWriteText(const QString& text)
{
    ++m_changeCount;
    m_text = text;
    ++m_writesByApp;
}

void FakePasteboard::copyTextFromOtherApp(const QString& text)
{
    ++m_changeCount;
    m_text = text;
    otherAppChanged();
}

void FakePasteboard::copyNonTextFromOtherApp()
{
    ++m_changeCount;
    m_text.reset();
    otherAppChanged();
}

void FakePasteboard::copySecretFromOtherApp(const QString&)
{
    ++m_changeCount;
    m_text.reset();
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
    m_text.reset();
    if (m_abandonListener)
        m_abandonListener();
}

void FakePasteboard::otherAppChanged()
{
    if (m_notifies && m_changeListener)
        m_changeListener();
}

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
}

void FakePasteboard::copyNonTextFromOtherApp()
{
    ++m_changeCount;
    m_text.reset();
}

void FakePasteboard::copySecretFromOtherApp(const QString&)
{
    ++m_changeCount;
    m_text.reset();
}

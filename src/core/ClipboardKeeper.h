// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class Pasteboard;

// Keeps the clipboard alive after the application that copied left it. The
// text of the newest copy is held only while the history holds that copy: a
// copy marked secret, too large or not text at all makes it let go, so that
// nothing kept out of the history is ever given out again.
class ClipboardKeeper
{
public:
    explicit ClipboardKeeper(Pasteboard& pasteboard) : m_pasteboard(pasteboard) {}

    // The newest copy's text, as it was on the clipboard.
    void hold(const QString& text) { m_text = text; }
    void letGo() { m_text.reset(); }

    // Puts the held text back on the clipboard as a write of ours; false when
    // nothing is held.
    bool restore();

private:
    Pasteboard& m_pasteboard;
    // Shares the pasteboard's own copy of the text: holding it costs nothing.
    std::optional<QString> m_text;
};

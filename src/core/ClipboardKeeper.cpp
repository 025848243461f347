// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardKeeper.h"

#include "core/Pasteboard.h"

// Writes the held text back without letting go, so it can repeat.
bool ClipboardKeeper::restore()
{
    if (!m_text) {
        return false;
    }
    m_pasteboard.clearAndWriteText(*m_text);
    return true;
}

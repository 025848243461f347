// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextFingerprint.h"

#include <QHashFunctions>

namespace {

// Hashes only texts too long to be kept whole, with the seed shared by constructor and matches().
size_t hashOf(const QString& text)
{
    return qHash(QStringView(text), QHashSeed::globalSeed());
}

} // namespace

TextFingerprint::TextFingerprint(const QString& text) : m_length(text.size())
{
    if (text.size() <= keptLength)
        m_shortText = text;
    else
        m_hash = hashOf(text);
}

bool TextFingerprint::matches(const QString& text) const
{
    if (text.size() != m_length)
        return false;
    // The lengths are equal here, so this takes the constructor's branch: 4096 units compare as
    // text, 4097 by hash.
    if (m_length <= keptLength)
        return text == m_shortText;
    return hashOf(text) == m_hash;
}

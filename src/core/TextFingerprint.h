// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>

// Tells whether a text equals an earlier one without keeping a long earlier
// text alive: a short text is kept whole, a long one as its length and a hash
// seeded afresh for each process, so that no two texts can be made to collide
// on purpose.
class TextFingerprint
{
public:
    // Texts up to this many UTF-16 units are compared exactly.
    static constexpr qsizetype keptLength = 4096;

    explicit TextFingerprint(const QString& text);

    bool matches(const QString& text) const;

private:
    QString m_shortText;
    qsizetype m_length = 0;
    size_t m_hash = 0;
};

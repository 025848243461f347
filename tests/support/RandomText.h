// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// A text of up to `maxLength` pieces, each drawn from `alphabet`: the pieces
// can be whole characters, halves of pairs or lone combining marks, so that
// the texts mix what a fast path handles with what it must leave alone.
inline QString randomText(QRandomGenerator& random, const QStringList& alphabet, int maxLength)
{
    QString text;
    const int length = int(random.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i) {
        text += alphabet[random.bounded(alphabet.size())];
    }
    return text;
}

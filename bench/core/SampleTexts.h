// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// Texts shaped like what people copy: mostly ASCII sentences, log lines,
// URLs and code, some with typographic punctuation and accents, some in
// Cyrillic or Japanese, a few with emoji. The same seed gives the same texts.
QList<QString> sampleTexts(int count, quint32 seed = 20240305);

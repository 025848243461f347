// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsEnums.h"

#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

// Search matches as text formats: the system yellow at 85 % behind opaque
// black text at bold weight, over the base font of whatever lays the text out.
namespace HighlightFormatter {

QTextCharFormat matchFormat(ColorScheme scheme);

// One range per match of `query` (as typed) in `text`, for QTextLayout and
// QSyntaxHighlighter; empty when the query is blank.
QList<QTextLayout::FormatRange> formatRanges(const QString& text, const QString& query,
                                             ColorScheme scheme);

} // namespace HighlightFormatter

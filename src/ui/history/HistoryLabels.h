// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

// The texts the history window shows for days and counts.
namespace HistoryLabels {

// "dd/MMMM/yyyy" in the user's locale, e.g. 05/March/2024: the sidebar rows,
// the day header, and the text a search matches days against.
QString dayLabel(const QDateTime& day);
// "0 items", "1 item", "7 items".
QString countLabel(qint64 count);
// Whether two instants fall on the same local calendar day.
bool isSameDay(const QDateTime& first, const QDateTime& second);

} // namespace HistoryLabels

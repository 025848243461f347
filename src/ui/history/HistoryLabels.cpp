// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/HistoryLabels.h"

#include <QCoreApplication>
#include <QLocale>

namespace HistoryLabels {

// Turns instants into local calendar days and counts into translated text. Both day functions
// convert to local time before taking the date, so an instant held in UTC counts for the user's
// own day.
QString dayLabel(const QDateTime& day)
{
    return QLocale().toString(day.toLocalTime().date(), QStringLiteral("dd/MMMM/yyyy"));
}

QString countLabel(qint64 count)
{
    return count == 1 ? QCoreApplication::translate("HistoryLabels", "1 item")
                      : QCoreApplication::translate("HistoryLabels", "%1 items").arg(count);
}

bool isSameDay(const QDateTime& first, const QDateTime& second)
{
    return first.toLocalTime().date() == second.toLocalTime().date();
}

} // namespace HistoryLabels

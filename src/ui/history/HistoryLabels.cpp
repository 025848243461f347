#include "ui/history/HistoryLabels.h"

#include <QLocale>

namespace HistoryLabels {

QString dayLabel(const QDateTime& day)
{
    return QLocale().toString(day.toLocalTime().date(), QStringLiteral("dd/MMMM/yyyy"));
}

QString countLabel(qint64 count)
{
    return count == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(count);
}

bool isSameDay(const QDateTime& first, const QDateTime& second)
{
    return first.toLocalTime().date() == second.toLocalTime().date();
}

} // namespace HistoryLabels

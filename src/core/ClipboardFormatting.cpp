// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ClipboardFormatting.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {

// The C locale is Qt's stand-in for en_US_POSIX: English month abbreviations
// and AM/PM markers whatever the user's language. "AP" is Qt's upper-case
// marker, and together with it "hh" counts 12, 01 ... 11.
QString format(double secondsSince1970, const QString& pattern)
{
    // Whole milliseconds rounded down, so 09.9996 s still shows 09 like the
    // seconds field of a date formatter does.
    const auto msecs = static_cast<qint64>(std::floor(secondsSince1970 * 1000.0));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    return QLocale::c().toString(local, pattern);
}

} // namespace

namespace ClipboardFormatting {

QString timestamp(double secondsSince1970)
{
    static const QString pattern = QStringLiteral("dd/MMM/yyyy hh:mm:ss AP");
    return format(secondsSince1970, pattern);
}

QString menuBarTime(double secondsSince1970)
{
    static const QString pattern = QStringLiteral("hh:mm AP");
    return format(secondsSince1970, pattern);
}

} // namespace ClipboardFormatting

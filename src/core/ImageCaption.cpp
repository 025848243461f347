// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ImageCaption.h"

#include <QHash>

namespace {

// Subtypes whose common name is not their subtype in capitals.
const QHash<QString, QString>& knownLabels()
{
    // Keys are in lower case and without "x-", because typeLabel() looks them up only after both
    // steps; a key written otherwise would never be found.
    static const QHash<QString, QString> labels{
        {QStringLiteral("jpg"), QStringLiteral("JPEG")},
        {QStringLiteral("pjpeg"), QStringLiteral("JPEG")},
        {QStringLiteral("ms-bmp"), QStringLiteral("BMP")},
        {QStringLiteral("icon"), QStringLiteral("ICO")},
        {QStringLiteral("vnd.microsoft.icon"), QStringLiteral("ICO")},
        {QStringLiteral("vnd.adobe.photoshop"), QStringLiteral("PSD")},
        {QStringLiteral("portable-pixmap"), QStringLiteral("PPM")},
        {QStringLiteral("portable-graymap"), QStringLiteral("PGM")},
        {QStringLiteral("portable-bitmap"), QStringLiteral("PBM")},
        {QStringLiteral("portable-anymap"), QStringLiteral("PNM")},
    };
    return labels;
}

} // namespace

namespace ImageCaption {

QString of(const ClipboardImage& image)
{
    // The label goes in last, so a "%1" inside a MIME type is not taken for a place to fill.
    return QStringLiteral("Image %1 \u00D7 %2 (%3)")
        .arg(image.width)
        .arg(image.height)
        .arg(typeLabel(image.mimeType));
}

QString typeLabel(const QString& mimeType)
{
    // Parameters such as "; charset=..." are no part of the type.
    QString subtype = mimeType.section(u';', 0, 0).section(u'/', 1).trimmed().toLower();
    // Tested after lower-casing, so "image/X-MS-BMP" also becomes "ms-bmp", which the table turns
    // into "BMP".
    if (subtype.startsWith(QStringLiteral("x-")))
        subtype.remove(0, 2);
    subtype = subtype.section(u'+', 0, 0);
    // A type without a slash, such as "png", ends here too: it has no second section.
    if (subtype.isEmpty())
        return QStringLiteral("Image");
    return knownLabels().value(subtype, subtype.toUpper());
}

} // namespace ImageCaption

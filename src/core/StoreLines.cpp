// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoreLines.h"

#include <QByteArray>
#include <cstdio>

namespace StoreLines {

// Encodes the line as UTF-8 and appends the line break first, so both go out in one write.
void write(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace StoreLines

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace TextSize {

// The text's length in UTF-8, counted without encoding a copy of it: the unit
// of the Largest Item setting, of the clipboard readers' limit and of what
// waiting copies may take.
qint64 utf8Bytes(const QString& text);

// "12.3 MB", in decimal megabytes as the Largest Item setting counts them.
QString megabytes(qint64 bytes);

} // namespace TextSize

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace StoreLines {

// One line on standard output, flushed at once so that it is seen even when
// the process ends right after.
void write(const QString& line);

} // namespace StoreLines

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>

namespace LineBreaks {

// A code unit that ends a line: U+000A to U+000D, U+0085, U+2028 and U+2029.
// A CR LF pair is two of them.
constexpr bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

} // namespace LineBreaks

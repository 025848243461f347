// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/Rgba.h"

#include <QString>
#include <QtTest>

// How QCOMPARE shows a colour that differs.
inline char* toString(const Rgba& c)
{
    return qstrdup(QStringLiteral("Rgba(%1, %2, %3, %4)")
                       .arg(c.red)
                       .arg(c.green)
                       .arg(c.blue)
                       .arg(c.alpha)
                       .toUtf8()
                       .constData());
}

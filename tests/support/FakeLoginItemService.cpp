// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeLoginItemService.h"

// Both requests log their name before answering with the shared failure text, so a failing call is
// recorded too.
QString FakeLoginItemService::registerLoginItem()
{
    m_calls.append(QStringLiteral("register"));
    return m_failure;
}

QString FakeLoginItemService::unregisterLoginItem()
{
    m_calls.append(QStringLiteral("unregister"));
    return m_failure;
}

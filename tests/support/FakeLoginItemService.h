// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/LoginItemService.h"

#include <QString>
#include <QStringList>

// Records what AppSettings asked of the login item, and can be told to fail.
class FakeLoginItemService final : public LoginItemService
{
public:
    QString registerLoginItem() override;
    QString unregisterLoginItem() override;

    // "register" and "unregister", in call order.
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Every later call answers with this description; an empty one succeeds again.
    void failWith(const QString& description) { m_failure = description; }

private:
    QStringList m_calls;
    QString m_failure;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/StorageError.h"

#include <QString>

// The one error of the SQLite layer. what() is the description shown to users
// ("[SQLite] ..."); renderedCase() names the case and its values for log lines,
// as in openFailed(path: "/x/clipboard.db", message: "unable to open database file").
class SQLiteDatabaseError : public StorageError
{
public:
    enum class Case
    {
        openFailed,
        prepareFailed,
        executionFailed,
        bindFailed
    };

    static SQLiteDatabaseError openFailed(const QString& path, const QString& message);
    static SQLiteDatabaseError prepareFailed(const QString& sql, const QString& message);
    static SQLiteDatabaseError executionFailed(const QString& sql, const QString& message);
    static SQLiteDatabaseError bindFailed(int index, const QString& message);

    Case errorCase() const { return m_case; }
    // The path of openFailed, or the statement text of prepareFailed and executionFailed.
    const QString& subject() const { return m_subject; }
    // The zero-based parameter index of bindFailed.
    int index() const { return m_index; }
    const QString& message() const { return m_message; }

    QString description() const { return QString::fromUtf8(what()); }
    QString renderedCase() const override;
    QString reason() const override { return m_message; }

private:
    SQLiteDatabaseError(Case errorCase, const QString& subject, int index, const QString& message,
                        const QString& description);

    Case m_case;
    QString m_subject;
    int m_index;
    QString m_message;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <variant>

// A value read from a result column: integer, double, text or blob. SQL NULL
// has no value.
using SQLiteColumnValue = std::variant<qint64, double, QString, QByteArray>;

// One result row: column name to optional value. A row holds a handful of
// columns, so a flat list searched in order beats a hash table here.
class SQLiteRow
{
public:
    using Column = std::pair<QString, std::optional<SQLiteColumnValue>>;

    // Stores a column; a later column with the same name replaces the earlier one.
    void set(const QString& name, std::optional<SQLiteColumnValue> value);

    bool contains(const QString& name) const { return find(name) != nullptr; }
    // The value of a column, or nothing when it is absent or NULL.
    std::optional<SQLiteColumnValue> value(const QString& name) const;
    // The float itself, an integer converted to float, otherwise 0.
    double doubleValue(const QString& name) const;
    std::optional<QString> text(const QString& name) const;
    std::optional<qint64> integer(const QString& name) const;
    std::optional<QByteArray> blob(const QString& name) const;

    const QList<Column>& columns() const { return m_columns; }

private:
    const std::optional<SQLiteColumnValue>* find(const QString& name) const;

    template <typename T> std::optional<T> get(const QString& name) const
    {
        const std::optional<SQLiteColumnValue>* found = find(name);
        if (!found || !*found)
            return std::nullopt;
        if (const T* value = std::get_if<T>(&**found))
            return *value;
        return std::nullopt;
    }

    QList<Column> m_columns;
};

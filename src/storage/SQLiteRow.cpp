// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SQLiteRow.h"

// Stores and looks up the columns of one result row by exact, case-sensitive name. The typed
// getters go through get(), which yields nothing for an absent column, a NULL or a value of
// another type; only doubleValue() converts.
void SQLiteRow::set(const QString& name, std::optional<SQLiteColumnValue> value)
{
    for (Column& column : m_columns) {
        if (column.first == name) {
            // Replaced in place, so the column keeps its position in columns().
            column.second = std::move(value);
            return;
        }
    }
    m_columns.append(Column(name, std::move(value)));
}

std::optional<SQLiteColumnValue> SQLiteRow::value(const QString& name) const
{
    const std::optional<SQLiteColumnValue>* found = find(name);
    return found ? *found : std::nullopt;
}

double SQLiteRow::doubleValue(const QString& name) const
{
    if (const std::optional<double> real = get<double>(name))
        return *real;
    // An integer 3 reads as 3.0; beyond 2^53 the conversion may round.
    if (const std::optional<qint64> integer = get<qint64>(name))
        return double(*integer);
    return 0.0;
}

std::optional<QString> SQLiteRow::text(const QString& name) const
{
    return get<QString>(name);
}

std::optional<qint64> SQLiteRow::integer(const QString& name) const
{
    return get<qint64>(name);
}

std::optional<QByteArray> SQLiteRow::blob(const QString& name) const
{
    return get<QByteArray>(name);
}

// Null means absent, while a NULL column gives a pointer to an empty optional; contains() relies
// on the difference.
const std::optional<SQLiteColumnValue>* SQLiteRow::find(const QString& name) const
{
    for (const Column& column : m_columns) {
        if (column.first == name)
            return &column.second;
    }
    return nullptr;
}

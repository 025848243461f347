// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

// One statement parameter. The cases are text, integer, double, null and blob,
// bound with the sqlite3_bind_* function of the same kind.
class SQLiteValue
{
public:
    using Payload = std::variant<QString, qint64, double, std::monostate, QByteArray>;

    static SQLiteValue text(const QString& value) { return SQLiteValue(value); }
    static SQLiteValue integer(qint64 value) { return SQLiteValue(value); }
    // The double case; `double` itself cannot name a function.
    static SQLiteValue real(double value) { return SQLiteValue(value); }
    static SQLiteValue null() { return SQLiteValue(std::monostate{}); }
    static SQLiteValue blob(const QByteArray& value) { return SQLiteValue(value); }

    const Payload& payload() const { return m_payload; }

    friend bool operator==(const SQLiteValue&, const SQLiteValue&) = default;

private:
    explicit SQLiteValue(Payload payload) : m_payload(std::move(payload)) {}

    Payload m_payload;
};

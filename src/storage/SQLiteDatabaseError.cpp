// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/SQLiteDatabaseError.h"

#include <QTextBoundaryFinder>

namespace {

// Builds the errors thrown by the SQLite layer. Each factory composes the full "[SQLite] ..."
// description, which the constructor stores in the StorageError base, and passes the raw values
// along beside it for the accessors and renderedCase(). Statement text is shortened in the
// description alone; subject() and renderedCase() keep it whole.
constexpr int shownStatementLength = 120;

// The first 120 user-perceived characters, so a cut never splits an accented
// letter or an emoji.
QString statementPrefix(const QString& sql)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, sql);
    qsizetype end = 0;
    for (int count = 0; count < shownStatementLength; ++count) {
        const qsizetype next = boundaries.toNextBoundary();
        // -1 means the text ended before the limit, so it is returned whole. A text of exactly 120
        // characters leaves the loop normally, with `end` at its length.
        if (next < 0)
            return sql;
        end = next;
    }
    // `end` counts UTF-16 units, not characters: 120 emoji of two units each give 240.
    return sql.left(end);
}

// A text as a quoted literal with its quotes, backslashes and control characters escaped.
QString quoted(const QString& text)
{
    QString result;
    // Room for the two outer quotes; each escape adds one more unit and may make the string grow.
    result.reserve(text.size() + 2);
    result += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        // Surrogate halves pass through here one after the other, so characters outside the basic
        // plane stay intact.
        default:
            result += c;
        }
    }
    result += u'"';
    return result;
}

} // namespace

SQLiteDatabaseError SQLiteDatabaseError::openFailed(const QString& path, const QString& message)
{
    return SQLiteDatabaseError(Case::openFailed, path, 0, message,
                               QStringLiteral("[SQLite] Failed to open database at '") + path +
                                   QStringLiteral("': ") + message);
}

SQLiteDatabaseError SQLiteDatabaseError::prepareFailed(const QString& sql, const QString& message)
{
    return SQLiteDatabaseError(Case::prepareFailed, sql, 0, message,
                               QStringLiteral("[SQLite] Failed to prepare '") +
                                   statementPrefix(sql) + QStringLiteral("': ") + message);
}

SQLiteDatabaseError SQLiteDatabaseError::executionFailed(const QString& sql, const QString& message)
{
    return SQLiteDatabaseError(Case::executionFailed, sql, 0, message,
                               QStringLiteral("[SQLite] Execution failed '") +
                                   statementPrefix(sql) + QStringLiteral("': ") + message);
}

SQLiteDatabaseError SQLiteDatabaseError::bindFailed(int index, const QString& message)
{
    // The one case without a subject; the other factories pass index 0 as a filler.
    return SQLiteDatabaseError(Case::bindFailed, QString(), index, message,
                               QStringLiteral("[SQLite] Bind failed at index ") +
                                   QString::number(index) + QStringLiteral(": ") + message);
}

QString SQLiteDatabaseError::renderedCase() const
{
    switch (m_case) {
    case Case::openFailed:
        // Both values go into a single arg() call, which fills the places in one pass. With
        // chained calls, a "%2" inside the path would be taken for a placeholder.
        return QStringLiteral("openFailed(path: %1, message: %2)")
            .arg(quoted(m_subject), quoted(m_message));
    case Case::prepareFailed:
        return QStringLiteral("prepareFailed(sql: %1, message: %2)")
            .arg(quoted(m_subject), quoted(m_message));
    case Case::executionFailed:
        return QStringLiteral("executionFailed(sql: %1, message: %2)")
            .arg(quoted(m_subject), quoted(m_message));
    case Case::bindFailed:
        return QStringLiteral("bindFailed(index: %1, message: %2)")
            .arg(QString::number(m_index), quoted(m_message));
    }
    // Reached only if m_case holds none of the enumerators; it gives every path a return value.
    return description();
}

// The base keeps the description as UTF-8, which description() decodes again from what().
SQLiteDatabaseError::SQLiteDatabaseError(Case errorCase, const QString& subject, int index,
                                         const QString& message, const QString& description)
    : StorageError(description.toStdString()), m_case(errorCase), m_subject(subject),
      m_index(index), m_message(message)
{
}

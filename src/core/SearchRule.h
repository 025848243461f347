// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The search rule shared by the history window and the popover: the query is
// trimmed of white space and line breaks and lower-cased; a text matches when
// its lower-cased form contains the query (canonically equivalent sequences
// match). Sensitive items match on their hidden content.
namespace SearchRule {

QString normalizedQuery(const QString& searchText);
// `normalizedQuery` must come from normalizedQuery(); an empty one matches all.
bool matches(const QString& content, const QString& normalizedQuery);
// The form of `content` a query is looked for in: for a non-empty query,
// matches(content, query) is folded(content).contains(query).
QString folded(const QString& content);

} // namespace SearchRule

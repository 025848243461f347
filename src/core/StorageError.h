// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// What a storage engine throws when the database refuses an operation. The
// store absorbs it everywhere except allItems(), whose caller reports it.
// what() is the user-facing description; renderedCase() names the failure's
// case and values, for log lines.
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    virtual QString renderedCase() const { return QString::fromUtf8(what()); }
    // Why the database refused, short enough for a status line ("database is locked").
    virtual QString reason() const { return QString::fromUtf8(what()); }
};

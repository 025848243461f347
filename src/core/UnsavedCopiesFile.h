// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"

#include <QList>
#include <QString>
#include <optional>

// The copies that could not be written to the database before the program
// ended, kept in a file of the data folder that only the user can read, one
// item a line with its exact time and its picture, to be recorded at the next
// start.
class UnsavedCopiesFile
{
public:
    explicit UnsavedCopiesFile(const QString& supportFolder);

    const QString& path() const { return m_path; }

    // Replaces the file with `items`; the system's reason when it cannot.
    std::optional<QString> save(const QList<ClipboardItem>& items) const;
    // The items kept, in their order; lines that cannot be read are skipped.
    QList<ClipboardItem> load() const;
    bool exists() const;
    void remove() const;

private:
    QString m_path;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// Installs the user's language into the running program: Wrenfold's own texts
// and, where the system has them, Qt's (the standard dialog buttons).
class AppTranslations
{
public:
    // The folders that may hold wrenfold_<language>.qm for a program in
    // executableFolder: that folder itself (the build tree) and
    // share/wrenfold/translations of its prefix (an installed copy, under any prefix).
    static QStringList searchFolders(const QString& executableFolder);

    // Loads the best match of locale's languages; returns whether Wrenfold's
    // own translation was found. English needs none: it is the source text.
    static bool install(QCoreApplication& application, const QLocale& locale,
                        const QStringList& folders);
};

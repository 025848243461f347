// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Loads compiled translations and installs them in the application, Qt's own texts first and then
// Wrenfold's. Folders are tried in order and the first with a match for the locale wins. The
// outcome of the Qt lookup is dropped, so the return value speaks for Wrenfold's catalogue alone.
bool installOne(QCoreApplication& application, const QLocale& locale, const QString& name,
                const QStringList& folders)
{
    for (const QString& folder : folders) {
        // Parented to the application, which thereby frees it at exit; installTranslator() takes
        // no ownership.
        auto* translator = new QTranslator(&application);
        if (translator->load(locale, name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

} // namespace

QStringList AppTranslations::searchFolders(const QString& executableFolder)
{
    const QDir folder(executableFolder);
    // For /opt/w/bin this gives /opt/w/bin and /opt/w/share/wrenfold/translations.
    return {folder.path(),
            QDir::cleanPath(folder.filePath(QStringLiteral("../share/wrenfold/translations")))};
}

bool AppTranslations::install(QCoreApplication& application, const QLocale& locale,
                              const QStringList& folders)
{
    installOne(application, locale, QStringLiteral("qtbase"),
               {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    return installOne(application, locale, QStringLiteral("wrenfold"), folders);
}

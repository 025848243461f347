// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppTranslations.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

// Checks which translation is installed for a locale and in which folders translations are looked
// for. A table of locales drives the first test, which installs into the running application and
// then looks up two texts. Since installed translators stay with the application, cleanup removes
// them between rows.
class TestAppTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // Finds the translators as children of the application. The list is a copy, so deleting
        // them inside the loop does not disturb it.
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void languageOfTheLocaleIsInstalled_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("retention");

        QTest::newRow("German") << "de_DE" << true << "Einstellungen"
                                << "Aufbewahrungsdauer";
        // A regional locale expects the same texts as the main one of its language.
        QTest::newRow("Austrian German") << "de_AT" << true << "Einstellungen"
                                         << "Aufbewahrungsdauer";
        QTest::newRow("French") << "fr_FR" << true << "Réglages"
                                << "Durée de conservation";
        QTest::newRow("Canadian French") << "fr_CA" << true << "Réglages"
                                         << "Durée de conservation";
        // Here install reports false, and the lookups must return the source texts.
        QTest::newRow("English keeps the source") << "en_US" << false << "Settings"
                                                  << "Retention Period";
        QTest::newRow("no translation falls back to English") << "ja_JP" << false << "Settings"
                                                              << "Retention Period";
    }

    void languageOfTheLocaleIsInstalled()
    {
        QFETCH(QString, locale);
        QFETCH(bool, found);
        QFETCH(QString, settings);
        QFETCH(QString, retention);

        QCOMPARE(AppTranslations::install(*QCoreApplication::instance(), QLocale(locale),
                                          {QStringLiteral(WRENFOLD_TRANSLATIONS_FOLDER)}),
                 found);
        // The first argument is the translation context. A text is found only under its own
        // context, and without a match translate returns the source text.
        QCOMPARE(QCoreApplication::translate("MenuBarPopoverView", "Settings"), settings);
        QCOMPARE(QCoreApplication::translate("DataBoardSection", "Retention Period"), retention);
    }

    void translationsAreLookedForBesideTheProgramAndUnderItsPrefix()
    {
        // The program's own folder comes first, then share/wrenfold/translations beside its bin
        // folder: /usr/bin leads to /usr/share.
        QCOMPARE(AppTranslations::searchFolders(QStringLiteral("/usr/bin")),
                 QStringList({QStringLiteral("/usr/bin"),
                              QStringLiteral("/usr/share/wrenfold/translations")}));
        // A second prefix shows that the path is derived from the program's folder and is not
        // fixed to /usr.
        QCOMPARE(AppTranslations::searchFolders(QStringLiteral("/home/me/.local/bin")).last(),
                 QStringLiteral("/home/me/.local/share/wrenfold/translations"));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAppTranslations)
#include "tst_AppTranslations.moc"

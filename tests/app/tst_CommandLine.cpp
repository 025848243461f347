// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/CommandLineAnswer.h"

#include <QTest>

// Checks how command-line words become a CommandLine and what text or result answers it. A table
// pairs argument lists with the expected kind, command and error, and one test runs every row
// through the parser. The remaining tests cover the argc and argv form, the version line, the
// usage text and the result for a command or a usage error. The declaration here lets a
// CommandLine be a column of that table.
Q_DECLARE_METATYPE(CommandLine)

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesEachOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine>("expected");

        const auto command = [](InstanceCommand value) {
            return CommandLine{CommandLine::Kind::command, value, {}};
        };
        // A usage error still carries reopen as its command, so the comparison of commands holds
        // for these rows too.
        const auto error = [](const char* text) {
            return CommandLine{CommandLine::Kind::usageError, InstanceCommand::reopen, text};
        };
        // No arguments at all is a valid request, to reopen, and not an error.
        QTest::newRow("nothing") << QStringList{} << command(InstanceCommand::reopen);
        QTest::newRow("popup") << QStringList{"--popup"} << command(InstanceCommand::popup);
        QTest::newRow("show") << QStringList{"--show"} << command(InstanceCommand::show);
        QTest::newRow("settings") << QStringList{"--settings"}
                                  << command(InstanceCommand::settings);
        QTest::newRow("quit") << QStringList{"--quit"} << command(InstanceCommand::quit);
        QTest::newRow("help") << QStringList{"--help"}
                              << CommandLine{CommandLine::Kind::help, InstanceCommand::reopen, {}};
        QTest::newRow("version") << QStringList{"--version"}
                                 << CommandLine{
                                        CommandLine::Kind::version, InstanceCommand::reopen, {}};
        QTest::newRow("unknown option") << QStringList{"--pop"} << error("unknown option '--pop'");
        QTest::newRow("single dash") << QStringList{"-popup"} << error("unknown option '-popup'");
        // The word is matched whole and not split at the equals sign, so the message repeats it
        // with its value.
        QTest::newRow("value attached")
            << QStringList{"--popup=1"} << error("unknown option '--popup=1'");
        QTest::newRow("case matters") << QStringList{"--Quit"} << error("unknown option '--Quit'");
        QTest::newRow("bare dashes") << QStringList{"--"} << error("unknown option '--'");
        // Without a leading dash a word is an unexpected argument; with one, it is an unknown
        // option.
        QTest::newRow("stray word") << QStringList{"popup"} << error("unexpected argument 'popup'");
        QTest::newRow("empty word") << QStringList{""} << error("unexpected argument ''");
        QTest::newRow("word after option")
            << QStringList{"--quit", "now"} << error("unexpected argument 'now'");
        // One option is the limit. The second word is reported as unexpected even though it would
        // be valid alone.
        QTest::newRow("two options")
            << QStringList{"--show", "--popup"} << error("unexpected argument '--popup'");
        QTest::newRow("help with more")
            << QStringList{"--help", "--bogus"} << error("unexpected argument '--bogus'");
        // The first word is judged before the others are looked at, so the error names --bogus and
        // help is not given.
        QTest::newRow("unknown before help")
            << QStringList{"--bogus", "--help"} << error("unknown option '--bogus'");
    }

    void parsesEachOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine, expected);
        std::vector<std::string> words;
        for (const QString& argument : arguments) {
            words.push_back(argument.toStdString());
        }
        const CommandLine parsed = CommandLineParser::parse(words);
        // Compared field by field, so a failure shows which one differs.
        QCOMPARE(parsed.kind, expected.kind);
        QCOMPARE(parsed.command, expected.command);
        QCOMPARE(QString::fromStdString(parsed.error), QString::fromStdString(expected.error));
    }

    void argvSkipsTheProgramName()
    {
        char program[] = "wrenfold";
        char option[] = "--settings";
        // Laid out as main receives it: the program name first and a null pointer at the end.
        char* argv[] = {program, option, nullptr};
        QCOMPARE(CommandLineParser::parse(2, argv),
                 (CommandLine{CommandLine::Kind::command, InstanceCommand::settings, {}}));
        // With a count of 1 the parser must stop after the program name, although --settings still
        // follows in the array. The result equals a default CommandLine.
        QCOMPARE(CommandLineParser::parse(1, argv), CommandLine{});
    }

    void versionLineNamesTheBuild()
    {
        // The expected numbers come from macros set by the build, so they need no editing here for
        // a new version.
        QCOMPARE(CommandLineAnswer::versionLine(),
                 QStringLiteral("Wrenfold %1 (%2)\n")
                     .arg(QStringLiteral(WRENFOLD_EXPECTED_VERSION),
                          QStringLiteral(WRENFOLD_EXPECTED_BUILD_NUMBER)));
    }

    void usageListsEveryOption()
    {
        const QString usage = CommandLineAnswer::usage();
        QVERIFY(usage.startsWith(QStringLiteral("Usage: wrenfold [OPTION]\n")));
        for (const char* option :
             {"--popup", "--show", "--settings", "--quit", "--help", "--version"}) {
            // The option is passed as the message, so a failure names the one that is missing from
            // the text.
            QVERIFY2(usage.contains(QString::fromUtf8(option)), option);
        }
    }

    void onlyCommandsReachAProgram()
    {
        // A default CommandLine is a command, which has no answer of its own: the empty optional
        // says so.
        QCOMPARE(CommandLineAnswer::answerAlone(CommandLine{}), std::nullopt);
        // A usage error is answered on the spot, and the result is 2.
        QCOMPARE(CommandLineAnswer::answerAlone(
                     {CommandLine::Kind::usageError, InstanceCommand::reopen, "x"}),
                 std::optional<int>(2));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_CommandLine.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLineAnswer.h"

#include "app/VersionStrings.h"

#include <cstdio>

namespace {

// Answers launches that need no running program by writing help, the version or a usage error to
// the terminal. answerAlone() chooses by kind, converts the text to the local encoding and sends
// it through this helper, which flushes at once. Its result is the exit status, or nothing for a
// command, which is left to the caller.
void print(std::FILE* stream, const QByteArray& text)
{
    std::fputs(text.constData(), stream);
    std::fflush(stream);
}

} // namespace

namespace CommandLineAnswer {

QString usage()
{
    return QStringLiteral(
        "Usage: wrenfold [OPTION]\n"
        "Clipboard history for the desktop. Without an option, starts Wrenfold or shows the\n"
        "main window of the one that runs.\n"
        "\n"
        "  --popup     open or close the popup of recent items (starts Wrenfold if needed)\n"
        "  --show      show the main window\n"
        "  --settings  open the settings window\n"
        "  --quit      end the running Wrenfold\n"
        "  --help      print this help and exit\n"
        "  --version   print the version and exit\n");
}

QString versionLine()
{
    // The two-argument arg() fills both places in one pass, so a percent sign inside the version
    // text is not taken for a placeholder.
    return QStringLiteral("Wrenfold %1 (%2)\n").arg(appVersionString(), buildNumberString());
}

std::optional<int> answerAlone(const CommandLine& commandLine)
{
    switch (commandLine.kind) {
    case CommandLine::Kind::command:
        return std::nullopt;
    case CommandLine::Kind::help:
        print(stdout, usage().toLocal8Bit());
        return 0;
    case CommandLine::Kind::version:
        print(stdout, versionLine().toLocal8Bit());
        return 0;
    case CommandLine::Kind::usageError:
        // The arguments are printed as they were given, whatever their encoding.
        print(stderr, "wrenfold: " + QByteArray::fromStdString(commandLine.error) + '\n' +
                          usage().toLocal8Bit());
        return 2;
    }
    // Reached only if kind holds a value outside the enum; it is then treated like a usage error.
    return 2;
}

} // namespace CommandLineAnswer

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InstanceCommand.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a launch was asked to do: carry out a command in the running program
// (starting it first where the command allows), or answer on its own terminal
// (help, version, a usage error) without reaching any program.
struct CommandLine
{
    enum class Kind
    {
        command,
        help,
        version,
        usageError,
    };

    Kind kind = Kind::command;
    InstanceCommand command = InstanceCommand::reopen;
    QString error; // for usageError, without the usage text

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Turns the program's arguments into a CommandLine. Accepts one option at
// most; every other word is an error.
class CommandLineParser
{
public:
    // `arguments` without the program name.
    static CommandLine parse(const QStringList& arguments);
    static CommandLine parse(int argc, char* argv[]);

    // The texts printed for --help, --version and usage errors, each ending
    // with a line break.
    static QString usage();
    static QString versionLine();

    // Prints the answer of a launch that starts and reaches nothing (on
    // standard output, or standard error for an error) and gives its exit
    // status; nothing for a command.
    static std::optional<int> answerAlone(const CommandLine& commandLine);
};

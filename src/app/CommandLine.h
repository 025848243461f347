// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InstanceCommand.h"

#include <string>
#include <vector>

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
    std::string error; // for usageError, without the usage text; arguments as given

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Turns the program's arguments into a CommandLine. Accepts one option at
// most; every other word is an error. Written with the standard library
// alone: the `wrenfold` command parses before it knows whether it needs Qt.
class CommandLineParser
{
public:
    // `arguments` without the program name.
    static CommandLine parse(const std::vector<std::string>& arguments);
    static CommandLine parse(int argc, char* argv[]);
};

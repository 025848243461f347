// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

using namespace std::string_view_literals;

// Matches the launch arguments against a fixed table and turns them into a CommandLine. The
// argc/argv overload drops the program name and passes the rest to the vector overload. That one
// checks the form of the first word, then the table, then for surplus words, and reports the first
// fault it meets.
struct Option
{
    std::string_view name;
    CommandLine::Kind kind;
    InstanceCommand command;
};

// The help and version rows carry reopen only to fill the field; it is also CommandLine's default.
constexpr std::array<Option, 6> options{{
    {"--popup"sv, CommandLine::Kind::command, InstanceCommand::popup},
    {"--show"sv, CommandLine::Kind::command, InstanceCommand::show},
    {"--settings"sv, CommandLine::Kind::command, InstanceCommand::settings},
    {"--quit"sv, CommandLine::Kind::command, InstanceCommand::quit},
    {"--help"sv, CommandLine::Kind::help, InstanceCommand::reopen},
    {"--version"sv, CommandLine::Kind::version, InstanceCommand::reopen},
}};

CommandLine usageError(std::string error)
{
    return {CommandLine::Kind::usageError, InstanceCommand::reopen, std::move(error)};
}

} // namespace

CommandLine CommandLineParser::parse(const std::vector<std::string>& arguments)
{
    // A plain start: the defaults mean Kind::command with reopen.
    if (arguments.empty()) {
        return {};
    }
    const std::string& first = arguments.front();
    if (first.empty() || first.front() != '-') {
        return usageError("unexpected argument '" + first + "'");
    }
    const auto known =
        std::find_if(options.cbegin(), options.cend(),
                     [&first](const Option& option) { return option.name == first; });
    if (known == options.cend()) {
        return usageError("unknown option '" + first + "'");
    }
    // `--show --quit` fails here and names '--quit', while `--bogus x` has already failed above
    // and names '--bogus'.
    if (arguments.size() > 1) {
        return usageError("unexpected argument '" + arguments[1] + "'");
    }
    return {known->kind, known->command, {}};
}

CommandLine CommandLineParser::parse(int argc, char* argv[])
{
    // With argc 0 the minimum keeps the start from passing the end, giving an empty list; argc 3
    // gives argv[1] and argv[2].
    return parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
}

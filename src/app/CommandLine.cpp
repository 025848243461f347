// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "app/VersionStrings.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

struct Option
{
    QLatin1StringView name;
    CommandLine value;
};

const std::array<Option, 6> options{{
    {QLatin1StringView("--popup"), {CommandLine::Kind::command, InstanceCommand::popup, {}}},
    {QLatin1StringView("--show"), {CommandLine::Kind::command, InstanceCommand::show, {}}},
    {QLatin1StringView("--settings"), {CommandLine::Kind::command, InstanceCommand::settings, {}}},
    {QLatin1StringView("--quit"), {CommandLine::Kind::command, InstanceCommand::quit, {}}},
    {QLatin1StringView("--help"), {CommandLine::Kind::help, InstanceCommand::reopen, {}}},
    {QLatin1StringView("--version"), {CommandLine::Kind::version, InstanceCommand::reopen, {}}},
}};

CommandLine usageError(QString error)
{
    return {CommandLine::Kind::usageError, InstanceCommand::reopen, std::move(error)};
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine CommandLineParser::parse(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        return {};
    }
    const QString& first = arguments.first();
    if (!first.startsWith(u'-')) {
        return usageError(QStringLiteral("unexpected argument '%1'").arg(first));
    }
    const auto known =
        std::find_if(options.cbegin(), options.cend(),
                     [&first](const Option& option) { return option.name == first; });
    if (known == options.cend()) {
        return usageError(QStringLiteral("unknown option '%1'").arg(first));
    }
    if (arguments.size() > 1) {
        return usageError(QStringLiteral("unexpected argument '%1'").arg(arguments.at(1)));
    }
    return known->value;
}

CommandLine CommandLineParser::parse(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QFile::decodeName(argv[index]));
    }
    return parse(arguments);
}

QString CommandLineParser::usage()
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

QString CommandLineParser::versionLine()
{
    return QStringLiteral("Wrenfold %1 (%2)\n").arg(appVersionString(), buildNumberString());
}

std::optional<int> CommandLineParser::answerAlone(const CommandLine& commandLine)
{
    switch (commandLine.kind) {
    case CommandLine::Kind::command:
        return std::nullopt;
    case CommandLine::Kind::help:
        print(stdout, usage());
        return 0;
    case CommandLine::Kind::version:
        print(stdout, versionLine());
        return 0;
    case CommandLine::Kind::usageError:
        print(stderr, QStringLiteral("wrenfold: %1\n").arg(commandLine.error) + usage());
        return 2;
    }
    return 2;
}

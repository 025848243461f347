#include "platform/InstanceCommand.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<InstanceCommand, QByteArrayView>, 5> commandLines{{
    {InstanceCommand::reopen, "reopen\n"},
    {InstanceCommand::popup, "popup\n"},
    {InstanceCommand::show, "show\n"},
    {InstanceCommand::settings, "settings\n"},
    {InstanceCommand::quit, "quit\n"},
}};

} // namespace

QByteArray instanceCommandLine(InstanceCommand command)
{
    const auto* entry =
        std::find_if(commandLines.cbegin(), commandLines.cend(),
                     [command](const auto& known) { return known.first == command; });
    Q_ASSERT(entry != commandLines.cend());
    return entry->second.toByteArray();
}

std::optional<InstanceCommand> instanceCommandFromLine(QByteArrayView line)
{
    for (const auto& [command, known] : commandLines) {
        if (known == line) {
            return command;
        }
    }
    return std::nullopt;
}

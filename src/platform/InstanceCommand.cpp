// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceCommand.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<InstanceCommand, QByteArrayView>, 5> commandWords{{
    {InstanceCommand::reopen, "reopen"},
    {InstanceCommand::popup, "popup"},
    {InstanceCommand::show, "show"},
    {InstanceCommand::settings, "settings"},
    {InstanceCommand::quit, "quit"},
}};

std::optional<InstanceCommand> commandNamed(QByteArrayView word)
{
    for (const auto& [command, known] : commandWords) {
        if (known == word) {
            return command;
        }
    }
    return std::nullopt;
}

} // namespace

bool isValidActivationToken(QByteArrayView token)
{
    return !token.isEmpty() && token.size() <= maximumActivationTokenLength &&
           std::all_of(token.begin(), token.end(), [](char byte) {
               return static_cast<unsigned char>(byte) >= 0x20 &&
                      static_cast<unsigned char>(byte) < 0x7f;
           });
}

InstanceRequest launchRequest(InstanceCommand command)
{
    const QByteArray wayland = qgetenv("XDG_ACTIVATION_TOKEN");
    return {command, wayland.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : wayland};
}

QByteArray instanceRequestLine(const InstanceRequest& request)
{
    const auto* entry =
        std::find_if(commandWords.cbegin(), commandWords.cend(),
                     [&request](const auto& known) { return known.first == request.command; });
    Q_ASSERT(entry != commandWords.cend());
    QByteArray line = entry->second.toByteArray();
    if (isValidActivationToken(request.activationToken)) {
        line += ' ' + request.activationToken;
    }
    return line + '\n';
}

std::optional<InstanceRequest> instanceRequestFromLine(QByteArrayView line)
{
    if (!line.endsWith('\n')) {
        return std::nullopt;
    }
    line.chop(1);
    const qsizetype space = line.indexOf(' ');
    const std::optional<InstanceCommand> command =
        commandNamed(space < 0 ? line : line.first(space));
    if (!command) {
        return std::nullopt;
    }
    if (space < 0) {
        return InstanceRequest{*command, {}};
    }
    const QByteArrayView token = line.sliced(space + 1);
    if (!isValidActivationToken(token)) {
        return std::nullopt;
    }
    return InstanceRequest{*command, token.toByteArray()};
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceCommand.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <utility>

namespace {

using namespace std::string_view_literals;

// Read in both directions: instanceRequestLine() finds the word for a command, commandNamed() the
// command for a word. A new command therefore needs one row here and a larger array size.
constexpr std::array<std::pair<InstanceCommand, std::string_view>, 5> commandWords{{
    {InstanceCommand::reopen, "reopen"sv},
    {InstanceCommand::popup, "popup"sv},
    {InstanceCommand::show, "show"sv},
    {InstanceCommand::settings, "settings"sv},
    {InstanceCommand::quit, "quit"sv},
}};

std::optional<InstanceCommand> commandNamed(std::string_view word)
{
    for (const auto& [command, known] : commandWords) {
        if (known == word) {
            return command;
        }
    }
    return std::nullopt;
}

std::string_view environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    // A std::string_view must not be built from a null pointer, so an unset variable reads as an
    // empty one.
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

bool isValidActivationToken(std::string_view token)
{
    return !token.empty() && token.size() <= maximumActivationTokenLength &&
           std::all_of(token.begin(), token.end(), [](char byte) {
               // This range shuts out the newline that ends a request, so a token cannot break its
               // line in two.
               return static_cast<unsigned char>(byte) >= 0x20 &&
                      static_cast<unsigned char>(byte) < 0x7f;
           });
}

InstanceRequest launchRequest(InstanceCommand command)
{
    const std::string_view wayland = environmentValue("XDG_ACTIVATION_TOKEN");
    // Copied into a string, as the views point into the environment. The token is not checked
    // here; instanceRequestLine() drops an invalid one.
    return {command,
            std::string(wayland.empty() ? environmentValue("DESKTOP_STARTUP_ID") : wayland)};
}

std::string instanceRequestLine(const InstanceRequest& request)
{
    const auto* entry =
        std::find_if(commandWords.cbegin(), commandWords.cend(),
                     [&request](const auto& known) { return known.first == request.command; });
    assert(entry != commandWords.cend());
    std::string line(entry->second);
    if (isValidActivationToken(request.activationToken)) {
        line += ' ';
        line += request.activationToken;
    }
    return line + '\n';
}

std::optional<InstanceRequest> instanceRequestFromLine(std::string_view line)
{
    if (line.empty() || line.back() != '\n') {
        return std::nullopt;
    }
    line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    // Without a space, `space` is npos and substr() takes the whole line as the word.
    const std::optional<InstanceCommand> command = commandNamed(line.substr(0, space));
    if (!command) {
        return std::nullopt;
    }
    if (space == std::string_view::npos) {
        return InstanceRequest{*command, {}};
    }
    // Only the first space separates: "popup a b" gives the token "a b", while "popup " leaves an
    // empty token and the line is refused.
    const std::string_view token = line.substr(space + 1);
    if (!isValidActivationToken(token)) {
        return std::nullopt;
    }
    return InstanceRequest{*command, std::string(token)};
}

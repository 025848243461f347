// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a later launch asks the running instance to do. On the single-instance
// channel each travels as one line of plain ASCII. Written with the standard
// library alone: the `wrenfold` command that sends it loads no Qt library.
enum class InstanceCommand
{
    reopen,   // a launch without options: show the main window unless ours is shown
    popup,    // toggle the popup of recent items
    show,     // show the main window
    settings, // open the settings window
    quit,     // end at once, without asking
};

// A command with the activation token its launcher was given, which lets the
// running instance raise its window where the desktop guards the focus. The
// token travels after the command word and one space: "popup TOKEN".
struct InstanceRequest
{
    InstanceCommand command = InstanceCommand::reopen;
    std::string activationToken; // empty when the launcher gave none

    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// Longest activation token the channel carries; desktops hand out tokens of a
// few dozen characters.
constexpr std::size_t maximumActivationTokenLength = 255;

// Printable ASCII (spaces included), at most maximumActivationTokenLength
// bytes, not empty.
bool isValidActivationToken(std::string_view token);

// The request of this launch: `command` with the token the launcher gave,
// XDG_ACTIVATION_TOKEN on Wayland, else DESKTOP_STARTUP_ID on X11.
InstanceRequest launchRequest(InstanceCommand command);

// The request's line on the channel, newline included; a token that is not
// valid is left out.
std::string instanceRequestLine(const InstanceRequest& request);

// The request a received line (newline included) names; nothing for any other
// line, such as one whose token is not valid.
std::optional<InstanceRequest> instanceRequestFromLine(std::string_view line);

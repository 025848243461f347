#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// What a later launch asks the running instance to do. On the single-instance
// channel each travels as one line of plain ASCII.
enum class InstanceCommand
{
    reopen,   // a launch without options: show the main window unless ours is shown
    popup,    // toggle the popup of recent items
    show,     // show the main window
    settings, // open the settings window
    quit,     // end at once, without asking
};

// The command's line on the channel, newline included.
QByteArray instanceCommandLine(InstanceCommand command);

// The command a received line (newline included) names; nothing for any other
// line.
std::optional<InstanceCommand> instanceCommandFromLine(QByteArrayView line);

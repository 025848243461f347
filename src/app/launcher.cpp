// SPDX-License-Identifier: GPL-3.0-or-later
// The `wrenfold` command. Handing a command to the running program is what a
// desktop shortcut does many times a day, so that is tried first, with the
// standard library alone: loading Qt's libraries would cost more than
// everything else the command does. Starting the program, --quit (which waits
// for the program's end and reports on it), help, version, usage errors, and
// every case where the running program cannot be reached at once are left to
// the program itself, which this process becomes (the process id stays the
// same).
#include "app/CommandLine.h"
#include "platform/InstanceChannelClient.h"
#include "platform/InstanceCommand.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The program is libexec/wrenfold beside the command's own folder.
std::string programPath()
{
    char self[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string command = size > 0 ? std::string(self, size_t(size)) : std::string("./");
    return command.substr(0, command.find_last_of('/') + 1) + "../libexec/wrenfold";
}

// One attempt, with no waiting: a program that is still starting, or a
// socket left by a crash, is the program's own business.
bool handedOver(InstanceCommand command)
{
    using namespace std::chrono_literals;
    return InstanceChannelClient::sendLine(
        InstanceChannelClient::socketPath(InstanceChannelClient::defaultBasePath()),
        instanceRequestLine(launchRequest(command)), InstanceChannelClient::Ending::leave, 0ms,
        0ms);
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine commandLine = CommandLineParser::parse(argc, argv);
    if (commandLine.kind == CommandLine::Kind::command &&
        commandLine.command != InstanceCommand::quit && handedOver(commandLine.command)) {
        return 0;
    }
    const std::string program = programPath();
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "wrenfold: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

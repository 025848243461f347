// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InstanceHandOver.h"

#include "platform/DisplayEnvironment.h"
#include "platform/SingleInstance.h"

#include <cstdio>

namespace {

// Decides whether this launch ends here with an exit status or goes on to run as the program. A
// quit request is only delivered, while other requests go through start(), whose role tells
// whether this launch became the instance. Failures print one line through this helper and end
// with status 1.
int report(const char* line, int status)
{
    std::fputs(line, stderr);
    std::fflush(stderr);
    return status;
}

} // namespace

std::optional<int> handOverToRunningInstance(SingleInstance& instance,
                                             const InstanceRequest& request)
{
    // Quitting never starts a program.
    if (request.command == InstanceCommand::quit) {
        switch (instance.deliver(request)) {
        case SingleInstance::Delivery::delivered:
            return 0;
        case SingleInstance::Delivery::notRunning:
            return report("Wrenfold is not running\n", 1);
        case SingleInstance::Delivery::unanswered:
            return report("Wrenfold is running but does not answer\n", 1);
        }
    }
    switch (instance.start(request)) {
    case SingleInstance::Role::primary:
        // Asked of the primary alone: handing a request to a running instance needs no display in
        // this launch's environment.
        if (!DisplayEnvironment::hasDisplay()) {
            return report("Wrenfold is not running and cannot start without a display "
                          "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                          1);
        }
        return std::nullopt;
    case SingleInstance::Role::secondary:
        return 0;
    case SingleInstance::Role::unanswered:
        return report("Wrenfold is running but does not answer\n", 1);
    }
    // The roles listed above have all returned, so this serves only a value outside the enum.
    return 1;
}

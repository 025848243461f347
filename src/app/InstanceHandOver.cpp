#include "app/InstanceHandOver.h"

#include "platform/SingleInstance.h"

#include <cstdio>

namespace {

int report(const char* line, int status)
{
    std::fputs(line, stderr);
    std::fflush(stderr);
    return status;
}

} // namespace

std::optional<int> handOverToRunningInstance(SingleInstance& instance, InstanceCommand command)
{
    // Quitting never starts a program.
    if (command == InstanceCommand::quit) {
        switch (instance.deliver(command)) {
        case SingleInstance::Delivery::delivered:
            return 0;
        case SingleInstance::Delivery::notRunning:
            return report("Wrenfold is not running\n", 1);
        case SingleInstance::Delivery::unanswered:
            return report("Wrenfold is running but does not answer\n", 1);
        }
    }
    switch (instance.start(command)) {
    case SingleInstance::Role::primary:
        return std::nullopt;
    case SingleInstance::Role::secondary:
        return 0;
    case SingleInstance::Role::unanswered:
        return report("Wrenfold is running but does not answer\n", 1);
    }
    return 1;
}

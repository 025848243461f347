#pragma once

#include "platform/InstanceCommand.h"

#include <optional>

class SingleInstance;

// Settles whether this launch runs the program: hands the command to a running
// instance when there is one, reporting on the terminal what the user must
// know. Gives the exit status when this launch is done, nothing when it is the
// instance that runs (and must then carry out the command itself).
std::optional<int> handOverToRunningInstance(SingleInstance& instance, InstanceCommand command);

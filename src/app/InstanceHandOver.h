// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InstanceCommand.h"

#include <optional>

class SingleInstance;

// Settles whether this launch runs the program: hands the request to a running
// instance when there is one, reporting on the terminal what the user must
// know. Gives the exit status when this launch is done, nothing when it is the
// instance that runs (and must then create its application, listen, and carry
// out the command itself). Creates no application object and opens no
// display, so commands work from a text console.
std::optional<int> handOverToRunningInstance(SingleInstance& instance,
                                             const InstanceRequest& request);

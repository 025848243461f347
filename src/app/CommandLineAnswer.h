// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandLine.h"

#include <QString>
#include <optional>

// What a launch that starts and reaches nothing prints: the help, the version
// and usage errors.
namespace CommandLineAnswer {

// The texts printed for --help, --version and usage errors, each ending with a
// line break.
QString usage();
QString versionLine();

// Prints the answer (on standard output, or standard error for an error) and
// gives its exit status; nothing for a command.
std::optional<int> answerAlone(const CommandLine& commandLine);

} // namespace CommandLineAnswer

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>

// The name the desktop knows the program by: its desktop entry (with
// ".desktop"), its AppStream id, and the id it registers with the portal.
inline constexpr QLatin1StringView applicationId("io.github.wrenfold.Wrenfold");

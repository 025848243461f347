// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ActivationPolicy;

// Keeps the taskbar presence in step with the showDockIcon setting.
namespace AppActivationManager {

// Queues the change on the event loop, even when called from it, so that it
// takes effect after the current pass (after start-up, or after the settings
// change that asked for it). Regular with a taskbar entry when showDockIcon is
// true, accessory otherwise.
void apply(ActivationPolicy& policy, bool showDockIcon);

} // namespace AppActivationManager

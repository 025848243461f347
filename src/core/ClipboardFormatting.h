// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The two ways an item's capture time is shown, fixed to the POSIX English
// format and the system time zone whatever the user's language.
namespace ClipboardFormatting {

// "dd/MMM/yyyy hh:mm:ss a", e.g. 05/Mar/2024 02:07:09 PM (history rows, detail sheet).
QString timestamp(double secondsSince1970);
// "hh:mm a", e.g. 02:07 PM (popover rows).
QString menuBarTime(double secondsSince1970);

} // namespace ClipboardFormatting

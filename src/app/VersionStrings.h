// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The version and build number this program was built with, for the About
// section; "Unknown" when the build left either empty.
QString appVersionString();
QString buildNumberString();

// The configured value, or "Unknown" when it is empty or only blanks.
QString versionStringOrUnknown(const char* configured);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManualClock.h"

// Reads the system clock once; from then on the time changes only through set() and advance().
ManualClock::ManualClock() : m_now(SystemClock::instance().now()) {}

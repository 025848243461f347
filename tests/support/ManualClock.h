// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"

// A clock that moves only when told to.
class ManualClock final : public Clock
{
public:
    // Starts at the real present moment, so "today" agrees with the desktop's.
    ManualClock();
    explicit ManualClock(double secondsSince1970) : m_now(secondsSince1970) {}

    double now() const override { return m_now; }
    void set(double secondsSince1970) { m_now = secondsSince1970; }
    // Negative values set the clock back.
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The present moment, injectable so that duplicate windows and retention
// cut-offs can be tested without sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01T00:00:00 UTC, with sub-second precision.
    virtual double now() const = 0;
};

class SystemClock final : public Clock
{
public:
    double now() const override;
    static SystemClock& instance();
};

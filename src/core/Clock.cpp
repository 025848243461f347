// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Clock.h"

#include <chrono>

double SystemClock::now() const
{
    using namespace std::chrono;
    // Cut to whole microseconds before dividing: 1.2345678 s becomes 1'234'567, then 1.234567.
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return static_cast<double>(micros.count()) / 1'000'000.0;
}

SystemClock& SystemClock::instance()
{
    // Built on the first call, once even across threads.
    static SystemClock clock;
    return clock;
}

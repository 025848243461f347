#include "ManualClock.h"

ManualClock::ManualClock() : m_now(SystemClock::instance().now()) {}

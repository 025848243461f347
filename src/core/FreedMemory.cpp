// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FreedMemory.h"

#include <QThreadPool>
#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic_bool releasing{false};

} // namespace

namespace FreedMemory {

void release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseInBackground()
{
    // Sets the flag and reads its old value in one step, so of two simultaneous callers just one
    // queues the job.
    if (releasing.exchange(true)) {
        return;
    }
    QThreadPool::globalInstance()->start([] {
        release();
        // Without this reset, every later request would return early.
        releasing = false;
    });
}

} // namespace FreedMemory

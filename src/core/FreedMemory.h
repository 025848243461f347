// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// glibc keeps the memory that reading, writing and indexing a long text freed
// in its heaps until it is asked to give it back; a freed long text would
// otherwise stay in the process's footprint. Giving back a few hundred
// megabytes takes 100 ms or more, so the user-interface thread never does it.
namespace FreedMemory {

// Gives freed heap memory back to the system on the calling thread: a worker's.
void release();
// The same on a thread of its own; a request while one runs is folded into it.
void releaseInBackground();

} // namespace FreedMemory

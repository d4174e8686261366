// How the executables ask the C library's allocator to keep its memory.
#pragma once

#include <cstddef>

namespace qto::app {

// One allocator arena for every thread. The load's workers build tables that the main thread
// takes over and frees: with an arena per thread (glibc's default), what they free stays with
// their arenas, unused, and a large model's take-off peaks a quarter higher for it. A conversion
// is the other way round: its workers measure and write side by side, each allocating and freeing
// its own, and one arena makes them queue for it (a third longer). So a process that only loads
// calls it first thing, before any thread starts; does nothing where the C library has no such
// setting.
void UseOneMallocArena();

// A take-off builds tables of hundreds of megabytes and lets them go only when the process ends.
// Memory freed on the way (a table's old buffer as it grows, a class file's text) is kept for the
// allocations that follow, instead of going back to the kernel and coming back page by page,
// cleared. And the heap is grown at once by about `expectedBytes` in huge pages where the system
// gives them on request: a fault per 2 MB instead of one per 4 KB (a third of the main thread's
// time went into faults), the pages only taken as they are written. Only for a run that is the
// whole process: the window frees a project for the next.
void KeepFreedMemoryForTheRun(std::size_t expectedBytes);

}  // namespace qto::app

// How the executables ask the C library's allocator to keep its memory.
#pragma once

namespace qto::app {

// One allocator arena for every thread. The load's workers build tables that the main thread
// takes over and frees: with an arena per thread (glibc's default), what they free stays with
// their arenas, unused, and a large model's take-off peaks a quarter higher for it. A conversion
// is the other way round: its workers measure and write side by side, each allocating and freeing
// its own, and one arena makes them queue for it (a third longer). So a process that only loads
// calls it first thing, before any thread starts; does nothing where the C library has no such
// setting.
void UseOneMallocArena();

}  // namespace qto::app

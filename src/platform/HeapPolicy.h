#pragma once

// How the process keeps memory it frees. A large account's keyword records are freed when the
// account closes and made again when the next one opens; by default the allocator hands the freed
// top of the heap back to the system at once, and the next load then pays a page fault for every
// page it touches, which made the load's time depend on what ran before it. Called once, first
// thing in main (and by the benchmarks that measure such loads, so they measure the same process).
void keepFreedHeapForReuse();

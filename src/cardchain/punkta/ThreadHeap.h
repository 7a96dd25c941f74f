#pragma once
// How the analyser keeps its memory. It runs once and ends, and on some machines faulting in
// fresh memory page by page costs more than the analysis.

namespace punkta {

// Memory freed is kept for the next use instead of going back to the system, and the heap of
// the calling thread is prepared as prepareThreadHeap does. Called by the program at start,
// before any work.
void keepFreedMemory();

// Grows the calling thread's heap once to what a run needs and asks for it to be backed by
// large pages where the system offers them on request, so the run faults in a few large pages
// instead of thousands of small ones. Once per thread; nothing unless keepFreedMemory was called.
void prepareThreadHeap();

} // namespace punkta

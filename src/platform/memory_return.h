#pragma once
// Giving memory back without the caller waiting: the kept big blocks leave their
// list at once, and the pages go back on a worker thread (giving many pages back
// flushes every core's address cache, a freeze when done on a timer tick of the
// window).
namespace tarv::big_block {

// The kept blocks and, with trimHeap, the heap's free pages, given back aside.
void ReturnFreeMemoryAside(bool trimHeap = true) noexcept;
// Waits until what was handed aside has been given back.
void WaitForMemoryReturned() noexcept;
// Called on the thread that gives memory back, after each hand-over (null: none).
void SetMemoryReturnedHook(void (*hook)()) noexcept;

}  // namespace tarv::big_block

#pragma once

#include <cstddef>

// Heap bytes in use, counted by this program's own malloc family (which
// forwards to glibc's), so Qt's and the standard library's allocations count.
namespace PeakMemory {

// Starts counting the blocks allocated from now on.
void start();
// Stops counting; returns the highest number of bytes that blocks allocated
// since start held at one time.
std::size_t stop();

} // namespace PeakMemory

#pragma once

#include <cstddef>

namespace net_test {

// Blocks this program's operator new has handed the calling thread, less those the thread gave
// back: a case compares two readings around the work it watches.
long liveBlocksOfThisThread();

}  // namespace net_test

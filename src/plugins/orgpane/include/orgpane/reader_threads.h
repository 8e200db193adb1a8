#pragma once

#include <functional>

namespace qel::orgpane {

// The reads of the cache the enterprise rows hand to a reader thread (one thread serves them in
// turn). The plug-in's unload joins it after the reads queued, so none runs into an unloaded
// module; a read after that starts the thread again.
void start_reader(std::function<void()> work);
void join_readers();

}  // namespace qel::orgpane

#pragma once

#include "framework/module_threads.h"

namespace qel::kx::utility {

// Makes the threads' waits (their end, a join) serve the toolkit's queue when they run on its
// thread: a worker may be handing that thread an event (a SendEvent of its result) and would
// otherwise wait for a thread that waits for it.
void serve_ui_while_waiting(module_threads& threads);

}  // namespace qel::kx::utility

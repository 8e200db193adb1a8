#pragma once

#include <atomic>
#include <functional>

#include "framework/module_threads.h"

namespace qel::curl {

// The threads of post_async requests, so that unloading the module can end their transfers and
// wait for them before its code goes away.
class async_requests {
public:
    static async_requests& instance();

    // Runs `work` on a new thread; `stop` ends its transfer when the module goes and must stay valid
    // until `work` returns. False when no thread could be started (nothing runs then).
    bool start(std::atomic<bool>& stop, std::function<void()> work);
    // Sets the stop mark of every running request and waits for their threads within the keeper's
    // end limit (a thread past it is left running and the library stays mapped). True when all
    // ended.
    bool end_all();

private:
    kx::utility::module_threads threads_;
};

}  // namespace qel::curl

#pragma once

// The global data's own managers in memory under the benchmarks' stand-in host, started once
// per program (the module object is one per process) and handed to popkit: for the work tests.
#include "memory_global_data.h"
#include "offscreen_toolkit.h"
#include "popkit/plugin_services.h"

namespace popkit_work {

// Null when the global data did not start.
inline bench::memory_global_data* global_data() {
    static bench::memory_global_data* started = [] {
        bench::use_offscreen_toolkit();
        auto* data = new bench::memory_global_data;
        if (!data->start()) return static_cast<bench::memory_global_data*>(nullptr);
        qel::popkit::services().host = &data->host();
        qel::popkit::services().global_data = &data->data();
        return data;
    }();
    return started;
}

}  // namespace popkit_work

#pragma once

// The global data's own managers in memory under the benchmarks' stand-in host, started once
// per program (the module object is one per process) and handed to popkit: for the work tests.
#include <gtest/gtest.h>

#include "memory_global_data.h"
#include "offscreen_toolkit.h"
#include "popkit/plugin_services.h"

namespace popkit_work {

// Ends the global data once every test of the program ran, so its threads are joined before
// the program's end looks for threads left.
class global_data_end : public ::testing::Environment {
public:
    explicit global_data_end(bench::memory_global_data* data) : data_(data) {}
    void TearDown() override {
        qel::popkit::services().host = nullptr;
        qel::popkit::services().global_data = nullptr;
        delete data_;
    }

private:
    bench::memory_global_data* data_;
};

// Null when the global data did not start.
inline bench::memory_global_data* global_data() {
    static bench::memory_global_data* started = [] {
        bench::use_offscreen_toolkit();
        auto* data = new bench::memory_global_data;
        ::testing::AddGlobalTestEnvironment(new global_data_end(data));
        if (!data->start()) return static_cast<bench::memory_global_data*>(nullptr);
        qel::popkit::services().host = &data->host();
        qel::popkit::services().global_data = &data->data();
        return data;
    }();
    return started;
}

}  // namespace popkit_work

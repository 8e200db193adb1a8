/*
 * Hooks itself in as the trace sink for its lifetime and stores the texts under a lock, so that a
 * test can count exact matches while other threads trace.
 */
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "meeting_engine/trace.h"

namespace qelconf::test {

// Collects the engine's trace texts while it lives (any thread may trace).
class trace_lines {
public:
    trace_lines() { set_trace_sink(&trace_lines::sink, this); }
    ~trace_lines() { set_trace_sink(nullptr, nullptr); }
    // The sink holds this object's address: a copy would receive no texts, yet its destructor
    // would unhook the original.
    trace_lines(const trace_lines&) = delete;
    trace_lines& operator=(const trace_lines&) = delete;

    long count(const std::string& text) const {
        std::lock_guard<std::mutex> guard(lock_);
        return std::count(texts_.begin(), texts_.end(), text);
    }

private:
    static void sink(void* context, const char* text) {
        auto* self = static_cast<trace_lines*>(context);
        std::lock_guard<std::mutex> guard(self->lock_);
        self->texts_.emplace_back(text);
    }

    mutable std::mutex lock_;
    std::vector<std::string> texts_;
};

}  // namespace qelconf::test

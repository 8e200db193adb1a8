#pragma once

#include <string>
#include <string_view>

#include "parlo_core/log.h"
#include "winport/clock.h"

namespace parlo::log {

// A name that outlives whatever is logged under it.
struct LastingName {
    std::string_view text;
};

// Writes INFO "enter......" when a scope starts and "leave...... <ms>ms" when it ends (elapsed
// time of the injectable clock), under the given function name and line.
class FunctionTracer {
public:
    FunctionTracer(std::string function, int line);
    // Under a name that outlives the tracer (a call site's, from PARLO_FUNCTION_NAME), not copied.
    FunctionTracer(LastingName function, int line);
    ~FunctionTracer();
    FunctionTracer(const FunctionTracer&) = delete;
    FunctionTracer& operator=(const FunctionTracer&) = delete;

private:
    void enter();

    std::string ownName_;
    std::string_view function_;
    int line_;
    bool entered_ = false;
    winport::Clock::steady_time start_{};
};

}  // namespace parlo::log

// Traces the enclosing function under its qualified name.
#define PARLO_FUNCTION_TRACER()                                                                           \
    ::parlo::log::FunctionTracer parlo_function_tracer_(::parlo::log::LastingName{PARLO_FUNCTION_NAME()}, \
                                                        __LINE__)

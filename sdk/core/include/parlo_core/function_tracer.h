#pragma once

#include <string>

#include "winport/clock.h"

namespace parlo::log {

// Writes INFO "enter......" when a scope starts and "leave...... <ms>ms" when it ends (elapsed
// time of the injectable clock), under the given function name and line.
class FunctionTracer {
public:
    FunctionTracer(std::string function, int line);
    ~FunctionTracer();
    FunctionTracer(const FunctionTracer&) = delete;
    FunctionTracer& operator=(const FunctionTracer&) = delete;

private:
    std::string function_;
    int line_;
    winport::Clock::steady_time start_;
};

}  // namespace parlo::log

// Traces the enclosing function under its qualified name.
#define PARLO_FUNCTION_TRACER()                          \
    ::parlo::log::FunctionTracer parlo_function_tracer_( \
        ::parlo::log::qualifiedFunctionName(__PRETTY_FUNCTION__), __LINE__)

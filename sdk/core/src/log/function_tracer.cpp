#include "parlo_core/function_tracer.h"

#include "parlo_core/log.h"

namespace parlo::log {

FunctionTracer::FunctionTracer(std::string function, int line)
    : ownName_(std::move(function)), function_(ownName_), line_(line) {
    enter();
}

FunctionTracer::FunctionTracer(LastingName function, int line) : function_(function.text), line_(line) {
    enter();
}

// The clock is read only for a call whose entry is written: most run with info lines off.
void FunctionTracer::enter() {
    entered_ = enabled(info);
    if (!entered_) return;
    start_ = winport::clock().steady_now();
    RecordStream(info, function_, line_) << "enter......";
}

// A leave line only pairs an enter line: a call that began with info lines off has no start.
FunctionTracer::~FunctionTracer() {
    if (!entered_ || !enabled(info)) return;
    const std::chrono::duration<double, std::milli> elapsed = winport::clock().steady_now() - start_;
    RecordStream(info, function_, line_) << "leave...... " << elapsed.count() << "ms";
}

}  // namespace parlo::log

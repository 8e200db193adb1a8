#include "parlo_core/function_tracer.h"

#include "parlo_core/log.h"

namespace parlo::log {

FunctionTracer::FunctionTracer(std::string function, int line)
    : ownName_(std::move(function)),
      function_(&ownName_),
      line_(line),
      start_(winport::clock().steady_now()) {
    if (enabled(info)) RecordStream(info, *function_, line_) << "enter......";
}

FunctionTracer::FunctionTracer(const std::string* function, int line)
    : function_(function), line_(line), start_(winport::clock().steady_now()) {
    if (enabled(info)) RecordStream(info, *function_, line_) << "enter......";
}

FunctionTracer::~FunctionTracer() {
    if (!enabled(info)) return;
    const std::chrono::duration<double, std::milli> elapsed = winport::clock().steady_now() - start_;
    RecordStream(info, *function_, line_) << "leave...... " << elapsed.count() << "ms";
}

}  // namespace parlo::log

// The library's load and unload trace. At load the log is not set up yet, so only the unload
// lines can reach it.
#include "parlo_core/function_tracer.h"

namespace {

__attribute__((constructor)) void libraryLoaded() {
    parlo::log::FunctionTracer("DllMain", __LINE__);
}

__attribute__((destructor)) void libraryUnloaded() {
    parlo::log::FunctionTracer("DllMain", __LINE__);
}

}  // namespace

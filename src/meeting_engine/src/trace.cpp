/*
 * Formats trace messages and passes them to the installed sink, or to standard error when
 * QELCONF_TRACE is exactly "1".
 */
#include "meeting_engine/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qelconf {
namespace {

std::mutex trace_mutex;
trace_sink installed_sink = nullptr;
void* installed_context = nullptr;

bool standard_error_wanted() {
    const char* value = std::getenv("QELCONF_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

void set_trace_sink(trace_sink sink, void* context) {
    std::lock_guard lock(trace_mutex);
    installed_sink = sink;
    installed_context = context;
}

void trace(const char* format, ...) {
    char text[4096];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // A text above 4095 characters is dropped whole, as are empty ones and format errors.
    if (length < 1 || length > static_cast<int>(sizeof text) - 1) return;
    // Held during the sink call, so a sink must not call trace or set_trace_sink.
    std::lock_guard lock(trace_mutex);
    if (installed_sink) {
        installed_sink(installed_context, text);
    } else if (standard_error_wanted()) {
        std::fputs(text, stderr);
    }
}

}  // namespace qelconf

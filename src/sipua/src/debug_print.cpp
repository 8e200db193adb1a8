#include "sipua/debug_print.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace sipua {
namespace {

std::atomic<debug_sink> current_sink{nullptr};

}  // namespace

void set_debug_sink(debug_sink sink) {
    current_sink.store(sink, std::memory_order_release);
}

void debug_print(const char* format, ...) {
    const debug_sink sink = current_sink.load(std::memory_order_acquire);
    if (!sink) return;
    char line[4000];
    va_list arguments;
    va_start(arguments, format);
    const int written = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (written < 0) return;
    sink(line);
}

}  // namespace sipua

#include "log_line.h"

#include <cstdio>
#include <mutex>

#include "uilib/log.h"

namespace UiLib {

namespace {
std::mutex g_sink_mutex;
LogSink g_sink;
}  // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard lock(g_sink_mutex);
    g_sink = std::move(sink);
}

namespace detail {

void log_line(const std::wstring& line) {
    std::lock_guard lock(g_sink_mutex);
    if (g_sink) {
        g_sink(line);
    } else {
        std::fprintf(stderr, "guicore: %ls\n", line.c_str());
    }
}

}  // namespace detail
}  // namespace UiLib

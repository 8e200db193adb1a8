#include "log_line.h"

#include <cstdio>
#include <mutex>

#include "text_files.h"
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
        // As UTF-8: "%ls" would stop at the first non-ASCII character under the "C" locale.
        std::fprintf(stderr, "guicore: %s\n", to_utf8(line).c_str());
    }
}

}  // namespace detail
}  // namespace UiLib

/*
 * Exports the entry under its unmangled C name, so that main can find it by string.
 */
#include <string>
#include <vector>

#include "crashsend/crash_reports.h"
#include "crashsend/work_library.h"

extern "C" __attribute__((visibility("default"))) int crashsend_work_run(int count, const char* const* arguments) {
    return crashsend::run_crashsend(std::vector<std::string>(arguments, arguments + count));
}

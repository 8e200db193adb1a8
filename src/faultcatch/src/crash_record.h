#pragma once

#include <csignal>
#include <cstdint>
#include <sys/types.h>

#include "fixed_text.h"

namespace faultcatch {

using record_text = fixed_text<16384>;

// What a crash record says besides the prepared names.
struct crash_facts {
    pid_t pid = 0;
    pid_t thread_id = 0;
    std::int64_t utc_seconds = 0;
    const siginfo_t* info = nullptr;
    const void* context = nullptr;  // the handler's ucontext_t
};

// The crash record as "key=value" lines: numbers and names only, never memory contents,
// environment, arguments or log text. Safe inside a signal handler.
void compose_crash_record(record_text& out, const char* program_path, const crash_facts& facts);

}  // namespace faultcatch

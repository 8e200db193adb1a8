#pragma once

#include <string>

#include "temp_folder.h"

namespace sanitizer_probes {

// ThreadSanitizer's exit status of a program it reported on (its option exitcode, not changed by
// the tests' options).
constexpr int kThreadSanitizerReported = 66;

struct run {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string output;
};

// Runs `program` in `mode` with this test's sanitizer options (the tree's suppressions), its
// output in a file of `folder`, to its end.
run run_probe(const std::string& program, const std::string& mode, const TempFolder& folder);

}  // namespace sanitizer_probes

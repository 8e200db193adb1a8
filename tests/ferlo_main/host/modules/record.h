#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Appends one line to the file named by HOST_TEST_RECORD, so the tests see what the host did
// with the test modules (also from another process).
inline void record_line(const std::string& line) {
    const char* path = std::getenv("HOST_TEST_RECORD");
    if (!path) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

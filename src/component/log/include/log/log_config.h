#pragma once

#include <cstdint>
#include <string>

namespace qel::kx {

// Output bits of output_flag.
inline constexpr int32_t log_to_console = 1;
inline constexpr int32_t log_to_file = 2;

// Prefix parts of format_flags, set by the format letters.
inline constexpr int32_t format_thread_id = 1;    // "-p"
inline constexpr int32_t format_time = 2;         // "-t"
inline constexpr int32_t format_source_file = 4;  // "-f"
inline constexpr int32_t format_level = 8;        // "-l"
inline constexpr int32_t format_info = 16;        // "-i"

// Settings of one log object; the process-wide settings use the same record.
struct log_config {
    int32_t rule = 0;
    // Folder of the log files, ending with '/'.
    std::wstring folder;
    std::wstring prefix_fn;
    int32_t output_flag = 0;
    int32_t format_flags = 0;
    int32_t level = 0;
    std::wstring pre_log_info;
    // Size limit in KB (of 1024 bytes).
    int32_t max_file_size = 102400;
};

}  // namespace qel::kx

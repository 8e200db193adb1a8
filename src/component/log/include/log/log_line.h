#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "log/log_config.h"

namespace qel::kx {

// A local calendar moment with its milliseconds.
struct local_moment {
    std::tm tm{};
    int millisecond = 0;
};

// Now, in the local zone, from the framework's clock.
local_moment local_now();

// "QEL_BUG  " ... for the category (the whole word above the low byte), "QEL_UNKNOW" otherwise.
const wchar_t* category_name(int32_t level);
// "QEL_LM_INFO " ... for the severity (the low byte), "QEL_LM_UNKNOW" otherwise.
const wchar_t* severity_name(int32_t level);

// The flags of the format letters found anywhere in `format` ("-l", "-t", "-i", "-p", "-f").
int32_t format_flags_of(const wchar_t* format);

// The line prefix: the level, time, info and thread parts the flags ask for, in that order,
// within 511 characters; a part that does not fit is left out with every part after it.
std::wstring line_prefix(const log_config& config, int32_t level, const local_moment& now, long thread_id);

// The log file's name from the folder, the prefix and the moment the process first opened a log
// file, at the resolution the rule gives.
std::wstring log_file_name(const log_config& config, const local_moment& first_open);

}  // namespace qel::kx

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace winport::detail {

// The lines of a text file, without their LF or CR LF ends.
std::vector<std::string_view> split_lines(std::string_view text);

// Bytes that `keep` refuses are written as %XX (upper-case hex), so any text can be one file name
// or one field of a line.
std::string percent_escape(std::string_view text, bool (*keep)(unsigned char byte, std::size_t index));
std::string percent_unescape(std::string_view text);

// Letters, digits, '-' and '_'.
bool is_name_byte(unsigned char byte);

}  // namespace winport::detail

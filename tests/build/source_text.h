#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Reading a source file as the build checks judge it.
namespace source_text {

std::string read_text(const std::filesystem::path& file);

// The text with comments and the contents of string and character literals blanked, lines kept.
std::string code_only(const std::string& text);

// Calls `visit(number, line)` for each line of `code`, numbered from 1, without its line end.
void for_each_line(const std::string& code, const std::function<void(int, const std::string&)>& visit);

}  // namespace source_text

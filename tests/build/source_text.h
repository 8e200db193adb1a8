#pragma once

#include <filesystem>
#include <string>

// Reading a source file as the build checks judge it.
namespace source_text {

std::string read_text(const std::filesystem::path& file);

// The text with comments and the contents of string and character literals blanked, lines kept.
std::string code_only(const std::string& text);

}  // namespace source_text

#pragma once

#include <map>
#include <string>
#include <string_view>

namespace UiLib::detail {

// Group name -> key -> text.
using LanguageTable = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

// The texts of a language file written in the plain form of the product's own files (a
// declaration, comments, <Language>, its <Group name="..."> and their <String key="...">text
// </String>, the five named and the numeric character references) put into `table` as the
// element tree of tinyxml gives them (a text's runs of white space become one space, none is
// kept at its ends). False, with `table` untouched, for anything else: the caller reads that
// file through the tree. Reading the product's thirty files through the tree took an eighth of
// the start-up's instructions.
bool read_plain_language_file(std::string_view content, LanguageTable& table);

}  // namespace UiLib::detail

#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace qel::curl {

// libcurl's header callback for one answer line: the bytes before the first ": " are the name,
// the rest the value with every further ": " dropped; both read as UTF-8. The first value of a name
// stays (after redirects, the first answer's). A line without ": " (the status line) is a name
// with an empty value.
size_t record_answer_header(char* line, size_t size, size_t count, void* headers);

void parse_answer_header(const char* line, size_t length, std::map<std::wstring, std::wstring>& headers);

}  // namespace qel::curl

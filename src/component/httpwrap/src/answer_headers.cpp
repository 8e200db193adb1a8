#include "answer_headers.h"

#include "framework/text.h"

namespace qel::curl {

void parse_answer_header(const char* line, size_t length, std::map<std::wstring, std::wstring>& headers) {
    size_t end = 0;
    while (end < length && line[end] != '\0' &&
           !(line[end] == '\r' && end + 1 < length && line[end + 1] == '\n')) {
        ++end;
    }
    const std::string text(line, end);
    const size_t separator = text.find(": ");
    std::string name = text.substr(0, separator);
    std::string value;
    if (separator != std::string::npos) {
        for (size_t at = separator + 2; at < text.size(); ++at) {
            if (text.compare(at, 2, ": ") == 0) {
                ++at;
                continue;
            }
            value += text[at];
        }
    }
    headers.emplace(qel::kx::utility::utf8_to_wide(name), qel::kx::utility::utf8_to_wide(value));
}

size_t record_answer_header(char* line, size_t size, size_t count, void* headers) {
    const size_t length = size * count;
    if (headers) {
        parse_answer_header(line, length, *static_cast<std::map<std::wstring, std::wstring>*>(headers));
    }
    return length;
}

}  // namespace qel::curl

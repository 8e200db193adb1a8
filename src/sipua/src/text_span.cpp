#include "sipua/text_span.h"

#include <algorithm>

namespace sipua {

const char* text_span::find(const char* marker) const {
    const size_t length = std::strlen(marker);
    if (length == 0 || size() < length) return nullptr;
    const char* found = std::search(begin, end, marker, marker + length);
    return found == end ? nullptr : found;
}

const char* text_span::find(char c) const {
    const char* found = std::find(begin, end, c);
    return found == end ? nullptr : found;
}

text_span text_span::trimmed() const {
    text_span out = *this;
    while (out.begin < out.end && is_blank(*out.begin)) ++out.begin;
    while (out.end > out.begin && is_blank(out.end[-1])) --out.end;
    return out;
}

uint32_t read_number(const char* at, const char* end, const char** after) {
    uint64_t value = 0;
    while (at < end && is_digit(*at)) {
        value = std::min<uint64_t>(value * 10 + uint64_t(*at - '0'), UINT32_MAX);
        ++at;
    }
    if (after) *after = at;
    return uint32_t(value);
}

}  // namespace sipua

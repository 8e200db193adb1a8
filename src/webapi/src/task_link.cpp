/*
 * Splits a task link into its base URL and a map of query parameters, and looks parameters up
 * without regard to case. Values are decoded before they are trimmed and stored, while names are
 * just trimmed.
 */
#include "task_link.h"

#include <strings.h>

namespace webapi {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decode_value(std::string value) {
    // Done before the percent decoding, so "%2B" still yields a real plus sign.
    for (char& c : value) {
        if (c == '+') c = ' ';
    }
    // Decoded bytes are never looked at again, so a decoded "%" stays as it is.
    std::string decoded;
    decoded.reserve(value.size());
    for (size_t at = 0; at < value.size(); ++at) {
        // An incomplete or non-hexadecimal escape is copied unchanged. "%2520" becomes "%20" and
        // is not decoded again.
        if (value[at] == '%' && at + 2 < value.size() && hex_digit(value[at + 1]) >= 0 &&
            hex_digit(value[at + 2]) >= 0) {
            decoded.push_back(static_cast<char>(hex_digit(value[at + 1]) << 4 | hex_digit(value[at + 2])));
            at += 2;
        } else {
            decoded.push_back(value[at]);
        }
    }
    return decoded;
}

}  // namespace

std::string TrimString(const std::string& text, const char* set) {
    const size_t first = text.find_first_not_of(set);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

void ParseTaskLink(const std::string& link, std::string& base, ParamMap& map) {
    const size_t mark = link.find('?');
    if (mark == std::string::npos) {
        base = link;
        return;
    }
    base = link.substr(0, mark);
    // The added "&" ends the last pair, so the loop needs no special case for it: "a=1&b=2" is
    // read as "a=1&b=2&".
    const std::string query = link.substr(mark + 1) + "&";
    size_t start = 0;
    for (size_t end = query.find('&'); end != std::string::npos; end = query.find('&', start)) {
        const std::string pair = query.substr(start, end - start);
        start = end + 1;
        const size_t equals = pair.find('=');
        std::string name = equals == std::string::npos ? pair : pair.substr(0, equals);
        std::string value = equals == std::string::npos ? pair : pair.substr(equals + 1);
        // emplace leaves an existing name alone, which is how the first value wins.
        map.emplace(TrimString(name, " "), TrimString(decode_value(std::move(value)), " "));
    }
}

bool LookupParam(const ParamMap& map, const std::string& name, std::string& value) {
    // The map's own search is case-sensitive, hence the scan. Names differing in case are met in
    // the map's order, so "ID" comes before "id" wherever they stood in the link.
    for (const auto& [key, found] : map) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            value = found;
            return !found.empty();
        }
    }
    return false;
}

}  // namespace webapi

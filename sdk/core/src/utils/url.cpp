#include <algorithm>

#include "parlo_core/utils.h"

namespace parlo::common {
namespace {

std::string asciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    });
    return text;
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

constexpr std::size_t shortestUrl = 8;

}  // namespace

bool Utils::parseFileUrl(const std::string& url, std::string& path) {
    static constexpr std::string_view scheme = "file://";
    if (url.size() < shortestUrl) return false;
    const std::string lowered = asciiLower(url);
    if (!startsWith(lowered, scheme)) return false;
    path = lowered.substr(scheme.size());
    return true;
}

bool Utils::parseFileUrl(const std::wstring& url, std::wstring& path) {
    std::string narrowPath;
    if (!parseFileUrl(toUTF8(url), narrowPath)) return false;
    path = toUnicode(narrowPath);
    return true;
}

bool Utils::isHttpUrl(const std::string& url) {
    if (url.size() < shortestUrl) return false;
    const std::string lowered = asciiLower(url);
    return startsWith(lowered, "http://") || startsWith(lowered, "https://");
}

}  // namespace parlo::common

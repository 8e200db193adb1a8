#include <charconv>
#include <cstdio>

#include "uilib/clipboard.h"

namespace UiLib {

namespace {

constexpr const char* kHeader =
    "Version:1.0\r\nStartHTML:%09u\r\nEndHTML:%09u\r\nStartFragment:%09u\r\nEndFragment:%09u\r\n"
    "StartSelection:%09u\r\nEndSelection:%09u\r\nSourceURL:about:blank\r\n";
constexpr const char* kPrefix =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><HEAD></HEAD><BODY>\r\n"
    "<!--StartFragment -->";
constexpr const char* kSuffix = "</DIV><!--EndFragment --></BODY></HTML>";

// The decimal number behind "Name:" in the header part of the block; none when absent, not a
// number or beyond 32 bits.
std::optional<uint64_t> header_number(const std::string& block, const std::string& name) {
    size_t at = block.find(name + ":");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const char* first = block.data() + at + name.size() + 1;
    const char* last = block.data() + block.size();
    uint32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string MakeHtmlFormatBlock(const std::string& fragmentUtf8) {
    // The header has a fixed length: every number is written with nine digits.
    char header[256];
    const int headerLength = std::snprintf(header, sizeof header, kHeader, 0u, 0u, 0u, 0u, 0u, 0u);
    const std::string prefix = kPrefix;
    const auto startHtml = static_cast<unsigned>(headerLength);
    const auto startFragment = static_cast<unsigned>(headerLength + prefix.size());
    const auto endFragment = static_cast<unsigned>(startFragment + 5 + fragmentUtf8.size());  // "<DIV>"
    const auto endHtml = static_cast<unsigned>(endFragment + std::char_traits<char>::length(kSuffix));
    std::snprintf(header, sizeof header, kHeader, startHtml, endHtml, startFragment, endFragment,
                  startFragment, endFragment);
    return std::string(header) + prefix + "<DIV>" + fragmentUtf8 + kSuffix;
}

std::optional<std::string> HtmlFormatFragment(const std::string& block) {
    const auto start = header_number(block, "StartFragment");
    const auto end = header_number(block, "EndFragment");
    if (!start || !end || *start > *end || *end > block.size()) {
        return std::nullopt;
    }
    return block.substr(static_cast<size_t>(*start), static_cast<size_t>(*end - *start));
}

}  // namespace UiLib

/*
 * Writes and reads the clipboard's HTML format: a text header holding byte offsets, followed by
 * the HTML they point into. Writing fills the header twice, first with zeros to learn its length
 * and then with the real offsets. Reading trusts no offset before checking it against the block.
 */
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
    // The end is passed explicitly; parsing stops at the first character that is not a digit, so
    // "000000105" followed by a line break gives 105.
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
    // Every number is written with nine digits, so the header keeps its length when filled.
    char header[256];
    const int headerLength = std::snprintf(header, sizeof header, kHeader, 0u, 0u, 0u, 0u, 0u, 0u);
    std::string block = std::string(header) + kPrefix + "<DIV>" + fragmentUtf8 + kSuffix;
    const auto startHtml = static_cast<unsigned>(headerLength);
    // Points at the added "<DIV>", and the end lies after its "</DIV>": a block made from "Hi"
    // reads back as "<DIV>Hi</DIV>".
    const auto startFragment = static_cast<unsigned>(headerLength + std::char_traits<char>::length(kPrefix));
    // Searched from the back, as the fragment itself may contain the same marker.
    const auto endFragment = static_cast<unsigned>(block.rfind("<!--EndFragment -->"));
    std::snprintf(header, sizeof header, kHeader, startHtml, static_cast<unsigned>(block.size()),
                  startFragment, endFragment, startFragment, endFragment);
    // The filled header has the length of the zero one, so the offsets computed above remain
    // right.
    block.replace(0, static_cast<size_t>(headerLength), header);
    return block;
}

std::optional<std::string> HtmlFormatFragment(const std::string& block) {
    const auto start = header_number(block, "StartFragment");
    const auto end = header_number(block, "EndFragment");
    // Equal offsets are allowed and give an empty fragment. The order check keeps the subtraction
    // below from wrapping around.
    if (!start || !end || *start > *end || *end > block.size()) {
        return std::nullopt;
    }
    return block.substr(static_cast<size_t>(*start), static_cast<size_t>(*end - *start));
}

}  // namespace UiLib

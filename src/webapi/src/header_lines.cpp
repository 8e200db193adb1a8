/*
 * Cuts an answer header into lines and picks cookies and the character set out of it.
 * HeaderCookies builds on HeaderLines and IsNamed, while HeaderCharset searches the raw text
 * without splitting it. Lines are views into the caller's header, so that text must outlive them;
 * cookies and charset are returned as copies.
 */
#include "header_lines.h"

#include <algorithm>

namespace webapi {

namespace {

// Folds A to Z alone, which keeps comparisons independent of the locale.
wchar_t ascii_lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool same_ignoring_case(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return ascii_lower(x) == ascii_lower(y); });
}

bool listed_ignoring_case(const std::vector<std::wstring>& list, std::wstring_view text) {
    return std::any_of(list.begin(), list.end(), [&](const std::wstring& listed) { return same_ignoring_case(listed, text); });
}

bool is_charset_letter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'_';
}

}  // namespace

std::vector<HeaderLine> HeaderLines(std::wstring_view header) {
    std::vector<HeaderLine> lines;
    size_t start = 0;
    while (start < header.size()) {
        const size_t feed = header.find(L'\n', start);
        // The line feed belongs to the line it ends, and a last line without one runs to the end
        // of the header. "A: 1\r\nB" gives "A: 1\r\n" and "B".
        const size_t next = feed == std::wstring_view::npos ? header.size() : feed + 1;
        HeaderLine line;
        line.whole = header.substr(start, next - start);
        std::wstring_view text = line.whole;
        if (!text.empty() && text.back() == L'\n') text.remove_suffix(1);
        // Checked after the line feed is gone, so "\r\n" loses both characters.
        if (!text.empty() && text.back() == L'\r') text.remove_suffix(1);
        if (const size_t colon = text.find(L':'); colon != std::wstring_view::npos) {
            line.name = text.substr(0, colon);
            line.rest = text.substr(colon + 1);
        }
        lines.push_back(line);
        start = next;
    }
    return lines;
}

bool IsNamed(const HeaderLine& line, std::wstring_view wanted) {
    return same_ignoring_case(line.name, wanted);
}

std::vector<std::wstring> HeaderCookies(std::wstring_view header) {
    std::vector<std::wstring> cookies;
    for (const HeaderLine& line : HeaderLines(header)) {
        if (!IsNamed(line, L"Set-Cookie")) continue;
        const size_t first = line.rest.find_first_not_of(L" \t");
        if (first == std::wstring_view::npos) continue;
        const std::wstring_view value = line.rest.substr(first);
        // Compares the whole value, attributes included; the spelling that came first stays.
        if (!listed_ignoring_case(cookies, value)) cookies.emplace_back(value);
    }
    return cookies;
}

std::wstring HeaderCharset(std::wstring_view header) {
    constexpr std::wstring_view marker = L"charset=";
    for (size_t at = 0; at + marker.size() <= header.size(); ++at) {
        if (!same_ignoring_case(header.substr(at, marker.size()), marker)) continue;
        const size_t from = at + marker.size();
        size_t end = from;
        while (end < header.size() && is_charset_letter(header[end])) ++end;
        // An empty run does not end the search: "charset=; charset=utf-8" still gives "utf-8".
        if (end > from) return std::wstring(header.substr(from, end - from));
    }
    return {};
}

}  // namespace webapi

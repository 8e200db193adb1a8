#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace webapi {

// One line of an answer header: the text before its first colon (empty when it has none) and
// the text after it; the line end is in neither.
struct HeaderLine {
    std::wstring_view name;
    std::wstring_view rest;
    std::wstring_view whole;  // the line with its end ("\n" or "\r\n"), as it came
};

// The header's lines, cut at each LF only: a CR is a line end only right before its LF, so text
// after a bare CR belongs to the line it stands in.
std::vector<HeaderLine> HeaderLines(std::wstring_view header);

// Whether the line's name is `wanted`, ignoring the case of ASCII letters.
bool IsNamed(const HeaderLine& line, std::wstring_view wanted);

// The values of the lines named Set-Cookie (without the blanks that open them), each once
// (ignoring case), in the header's order.
std::vector<std::wstring> HeaderCookies(std::wstring_view header);

// The first run of letters, digits, '-' and '_' after a "charset=" (any case) in the header, or
// nothing.
std::wstring HeaderCharset(std::wstring_view header);

}  // namespace webapi

/*
 * Turns C++ source into text that a pattern search can read without matching inside comments or
 * literals. A caller reads a file whole, blanks it, then searches the result or walks it by line.
 * Blanking keeps length and line breaks, so a position found in the blanked text is the same
 * position in the original.
 */
#include "source_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace source_text {

// A file that cannot be opened gives an empty string and no error, so callers must check where
// that matters.
std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text with comments and the contents of string and character literals blanked, lines kept.
std::string code_only(const std::string& text) {
    std::string code = text;
    enum { plain, line_comment, block_comment, quoted } state = plain;
    char quote = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // In this switch a break leads to the blanking below it, while a continue keeps the
        // character or has already dealt with it.
        switch (state) {
            case plain:
                if (c == '/' && next == '/') {
                    state = line_comment;
                } else if (c == '/' && next == '*') {
                    state = block_comment;
                } else if (c == '"' && i > 0 && text[i - 1] == 'R') {
                    // A raw string: blanked to its closing delimiter at once.
                    const std::size_t open = text.find('(', i);
                    // For R"x(a)x" the delimiter is x and the closing sequence )x", so only R and
                    // the first quote remain.
                    const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
                    const std::size_t end = open == std::string::npos ? text.size() : text.find(close, open);
                    const std::size_t last = end == std::string::npos ? text.size() : end + close.size();
                    for (std::size_t k = i + 1; k < last; ++k)
                        if (text[k] != '\n') code[k] = ' ';
                    i = last - 1;
                    continue;
                } else if (c == '"' || (c == '\'' && !(i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9'))) {
                    // A quote after a digit separates the digits of a number.
                    state = quoted;
                    quote = c;
                    continue;
                } else {
                    continue;
                }
                break;
            case line_comment:
                if (c == '\n') {
                    state = plain;
                    continue;
                }
                break;
            case block_comment:
                if (c == '*' && next == '/') {
                    code[i] = code[i + 1] = ' ';
                    ++i;
                    state = plain;
                    continue;
                }
                break;
            case quoted:
                if (c == '\\') {
                    code[i] = ' ';
                    // The escaped character goes with its backslash, so \" does not end the
                    // literal. A line end is left for the next step, which keeps it.
                    if (i + 1 < code.size() && text[i + 1] != '\n') code[++i] = ' ';
                    continue;
                }
                if (c == quote) {
                    state = plain;
                    continue;
                }
                break;
        }
        if (c != '\n') code[i] = ' ';
    }
    return code;
}

void for_each_line(const std::string& code, const std::function<void(int, const std::string&)>& visit) {
    std::size_t line_start = 0;
    // The <= also visits the empty line after a final line end: "a\n" gives two visits, empty text
    // one.
    for (int number = 1; line_start <= code.size(); ++number) {
        const std::size_t line_end = std::min(code.find('\n', line_start), code.size());
        visit(number, code.substr(line_start, line_end - line_start));
        line_start = line_end + 1;
    }
}

}  // namespace source_text

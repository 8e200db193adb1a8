#pragma once

#include <cstddef>
#include <string_view>

// TinyXML's parser calls itself once per element level, so a text from outside nested deeper than
// the thread's stack allows would end the program; such a text is refused before TinyXML sees it.
// The scan follows only what opens and closes an element: comments, declarations, CDATA and quoted
// attribute values are skipped, so what they contain never counts.
namespace qel::xml {

// Deeper than any document this system reads or writes, far below what a stack holds.
inline constexpr size_t max_element_depth = 256;

namespace detail {

template <class Char>
size_t skip_past(std::basic_string_view<Char> text, size_t from, std::basic_string_view<Char> end) {
    const size_t found = text.find(end, from);
    return found == std::basic_string_view<Char>::npos ? text.size() : found + end.size();
}

// The end of the tag that starts at `at` ('<'), past quoted values; whether it closes itself.
template <class Char>
size_t tag_end(std::basic_string_view<Char> text, size_t at, bool& self_closing) {
    Char quote = 0;
    for (size_t i = at + 1; i < text.size(); ++i) {
        const Char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == Char('"') || c == Char('\'')) {
            quote = c;
        } else if (c == Char('>')) {
            self_closing = text[i - 1] == Char('/');
            return i + 1;
        }
    }
    self_closing = false;
    return text.size();
}

}  // namespace detail

// True when no element of `text` lies deeper than `limit` levels (a malformed text is left to the
// parser to refuse).
template <class Char>
bool nesting_within(std::basic_string_view<Char> text, size_t limit = max_element_depth) {
    using view = std::basic_string_view<Char>;
    static constexpr Char comment_end[] = {'-', '-', '>', 0};
    static constexpr Char cdata_end[] = {']', ']', '>', 0};
    static constexpr Char question_end[] = {'?', '>', 0};
    static constexpr Char comment_start[] = {'<', '!', '-', '-', 0};
    static constexpr Char cdata_start[] = {'<', '!', '[', 'C', 'D', 'A', 'T', 'A', '[', 0};
    size_t depth = 0;
    size_t i = text.find(Char('<'));
    while (i < text.size()) {
        const view rest = text.substr(i);
        bool self_closing = false;
        if (rest.starts_with(view(comment_start))) {
            i = detail::skip_past(text, i + 4, view(comment_end));
        } else if (rest.starts_with(view(cdata_start))) {
            i = detail::skip_past(text, i + 9, view(cdata_end));
        } else if (rest.size() > 1 && rest[1] == Char('?')) {
            i = detail::skip_past(text, i + 2, view(question_end));
        } else if (rest.size() > 1 && rest[1] == Char('!')) {
            i = detail::tag_end(text, i, self_closing);
        } else if (rest.size() > 1 && rest[1] == Char('/')) {
            if (depth > 0) --depth;
            i = detail::tag_end(text, i, self_closing);
        } else {
            i = detail::tag_end(text, i, self_closing);
            if (!self_closing && ++depth > limit) return false;
        }
        i = text.find(Char('<'), i);
    }
    return true;
}

inline bool nesting_within(std::string_view text, size_t limit = max_element_depth) {
    return nesting_within<char>(text, limit);
}
inline bool nesting_within(std::wstring_view text, size_t limit = max_element_depth) {
    return nesting_within<wchar_t>(text, limit);
}

}  // namespace qel::xml

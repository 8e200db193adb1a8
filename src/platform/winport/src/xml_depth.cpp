#include "winport/xml_depth.h"

#include <algorithm>

namespace winport::xml {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ascii_alpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool hex_digit(unsigned char c) {
    return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// TinyXML takes every byte from 127 up for a letter.
bool name_start(unsigned char c) {
    return c >= 127 || ascii_alpha(c) || c == '_';
}

bool name_char(unsigned char c) {
    return name_start(c) || digit(c) || c == '-' || c == '.' || c == ':';
}

// The length TinyXML's UTF-8 table gives a lead byte; it steps over that many bytes of a text.
std::size_t utf8_step(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 1;
}

// Every lead byte is followed by its continuation bytes, so stepping a character at a time and a
// byte at a time meet the same markup.
bool steps_evenly(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t step = utf8_step(static_cast<unsigned char>(text[i]));
        if (i + step > text.size()) return false;
        for (std::size_t k = 1; k < step; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < 0x80 || c > 0xBF) return false;
        }
        i += step;
    }
    return true;
}

class reading {
public:
    reading(std::string_view text, std::size_t stop_above) : text_(text), stop_above_(stop_above) {}

    std::size_t deepest() {
        std::size_t open = 0;
        std::size_t deepest = 0;
        std::size_t i = 0;
        while (true) {
            i = skip_space(i);
            if (i >= text_.size()) return deepest;
            if (text_[i] != '<') {
                // Outside every element a text ends the document; inside one it runs to the next
                // "<" the way TinyXML reads it.
                if (open == 0) return deepest;
                i = text_end(i, '<');
                if (i == none) return deepest;
            }
            if (open > 0 && at(i, "</")) {
                --open;
                i = past(i + 2, ">");
            } else if (at_without_case(i, "<?xml")) {
                i = declaration_end(i + 5);
            } else if (at(i, "<!--")) {
                i = past(i + 4, "-->");
            } else if (at(i, "<![CDATA[")) {
                i = past(i + 9, "]]>");
            } else if (i + 1 < text_.size() && name_start(static_cast<unsigned char>(text_[i + 1]))) {
                deepest = std::max(deepest, open + 1);
                if (deepest > stop_above_) return deepest;
                bool empty = false;
                i = start_tag_end(i, empty);
                if (!empty) ++open;
            } else {
                i = past(i + 1, ">");
            }
            if (i == none) return deepest;
        }
    }

private:
    bool at(std::size_t i, std::string_view what) const { return text_.substr(i).starts_with(what); }

    bool at_without_case(std::size_t i, std::string_view what) const {
        if (text_.size() - i < what.size()) return false;
        for (std::size_t k = 0; k < what.size(); ++k) {
            char c = text_[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != what[k]) return false;
        }
        return true;
    }

    std::size_t past(std::size_t from, std::string_view end) const {
        const std::size_t found = text_.find(end, from);
        return found == none ? none : found + end.size();
    }

    // White space as TinyXML skips it in UTF-8: the byte-order mark and U+FFFE, U+FFFF count too.
    std::size_t skip_space(std::size_t i) const {
        while (i < text_.size()) {
            if (at(i, "\xEF\xBB\xBF") || at(i, "\xEF\xBF\xBE") || at(i, "\xEF\xBF\xBF")) {
                i += 3;
            } else if (space(static_cast<unsigned char>(text_[i]))) {
                ++i;
            } else {
                break;
            }
        }
        return i;
    }

    // Past the entity at `i` ("&"), none where TinyXML fails on it. A numeric entity reaches to
    // the first ";" and is checked only back to the nearest "x" (or "#"), so it may pass over
    // markup; a named one holds nothing that matters here.
    std::size_t entity_end(std::size_t i) const {
        if (i + 2 >= text_.size() || text_[i + 1] != '#') return i + 1;
        const bool hex = text_[i + 2] == 'x';
        if (hex && i + 3 >= text_.size()) return none;
        const std::size_t semicolon = text_.find(';', hex ? i + 3 : i + 2);
        if (semicolon == none) return none;
        const char stop = hex ? 'x' : '#';
        for (std::size_t k = semicolon - 1; text_[k] != stop; --k) {
            const auto c = static_cast<unsigned char>(text_[k]);
            if (!(hex ? hex_digit(c) : digit(c))) return none;
        }
        return semicolon + 1;
    }

    // Where a text read with entities from `i` meets `end`; none when it never does.
    std::size_t text_end(std::size_t i, char end) const {
        while (i < text_.size()) {
            if (text_[i] == end) return i;
            i = text_[i] == '&' ? entity_end(i) : i + 1;
            if (i == none) return none;
        }
        return none;
    }

    // Past the ">" of the start tag at `i`. An element that TinyXML reads without error has
    // quotes only around its values, so a quote opens a value wherever it stands.
    std::size_t start_tag_end(std::size_t i, bool& empty) const {
        for (std::size_t k = i + 1; k < text_.size(); ++k) {
            const char c = text_[k];
            if (c == '"' || c == '\'') {
                k = text_end(k + 1, c);
                if (k == none) return none;
            } else if (c == '>') {
                empty = text_[k - 1] == '/';
                return k + 1;
            }
        }
        return none;
    }

    // Past the declaration whose "<?xml" ends before `i`: its first ">" ends it, except inside a
    // quoted value of "version", "encoding" or "standalone", which TinyXML reads as attributes.
    std::size_t declaration_end(std::size_t i) const {
        while (i < text_.size()) {
            if (text_[i] == '>') return i + 1;
            i = skip_space(i);
            if (i >= text_.size()) return none;
            if (at_without_case(i, "version") || at_without_case(i, "encoding") ||
                at_without_case(i, "standalone")) {
                i = attribute_end(i);
                if (i == none) return none;
            } else {
                while (i < text_.size() && text_[i] != '>' && !space(static_cast<unsigned char>(text_[i]))) ++i;
            }
        }
        return none;
    }

    // Past the attribute at `i`, none where TinyXML fails on it.
    std::size_t attribute_end(std::size_t i) const {
        if (!name_start(static_cast<unsigned char>(text_[i]))) return none;
        while (i < text_.size() && name_char(static_cast<unsigned char>(text_[i]))) ++i;
        i = skip_space(i);
        if (i >= text_.size() || text_[i] != '=') return none;
        i = skip_space(i + 1);
        if (i >= text_.size()) return none;
        const char quote = text_[i];
        if (quote == '"' || quote == '\'') {
            i = text_end(i + 1, quote);
            return i == none || i + 1 >= text_.size() ? none : i + 1;
        }
        for (; i < text_.size() && !space(static_cast<unsigned char>(text_[i])) && text_[i] != '/' &&
               text_[i] != '>';
             ++i) {
            if (text_[i] == '"' || text_[i] == '\'') return none;
        }
        return i;
    }

    std::string_view text_;
    std::size_t stop_above_;
};

}  // namespace

std::size_t element_depth(std::string_view utf8, std::size_t stop_above) {
    // TinyXML reads a zero-terminated text.
    const std::string_view read = utf8.substr(0, utf8.find('\0'));
    if (!steps_evenly(read)) return unreadable_depth;
    return reading(read, stop_above).deepest();
}

bool nesting_within(std::string_view utf8, std::size_t limit) {
    return element_depth(utf8, limit) <= limit;
}

}  // namespace winport::xml

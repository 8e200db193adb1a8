#include "plain_language_file.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "text_files.h"
#include "winport/utf8_append.h"

namespace UiLib::detail {
namespace {

// tinyxml's white space (isspace in the "C" locale).
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The length of a well-formed UTF-8 sequence at the start of `rest`, else 0.
size_t utf8_length(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || length > rest.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

struct entity {
    std::string_view name;
    char value;
};
constexpr entity kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

// A group's name and its (key, text) pairs in the file's order.
using plain_group = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

class reader {
public:
    explicit reader(std::string_view text) : text_(text) {}

    // Every group of the file in its order, or nothing when it is not plain.
    std::optional<std::vector<plain_group>> read() {
        if (!skip_misc()) return std::nullopt;
        if (take("<?xml") && (!declaration() || !skip_misc())) return std::nullopt;
        if (!take("<Language>")) return std::nullopt;
        while (true) {
            if (!skip_misc()) return std::nullopt;
            if (take("</Language")) break;
            if (!group()) return std::nullopt;
        }
        if (!end_of_tag()) return std::nullopt;
        if (!skip_misc() || at_ != text_.size()) return std::nullopt;
        return std::move(groups_);
    }

private:
    bool take(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    void skip_space() {
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
    }
    // White space and comments; false on a comment that does not end.
    bool skip_misc() {
        while (true) {
            skip_space();
            if (!take("<!--")) return true;
            const size_t end = text_.find("-->", at_);
            if (end == std::string_view::npos) return false;
            at_ = end + 3;
        }
    }
    // The rest of `<?xml`: attributes with double quotes, then `?>`.
    bool declaration() {
        while (true) {
            skip_space();
            if (take("?>")) return true;
            std::string ignored;
            if (!take("version") && !take("encoding") && !take("standalone")) return false;
            if (!attribute_value(ignored)) return false;
        }
    }
    // `="..."` after an attribute's name, white space allowed around `=`.
    bool attribute_value(std::string& value) {
        skip_space();
        if (!take("=")) return false;
        skip_space();
        if (!take("\"")) return false;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '<' || !character(value)) return false;
        }
        return take("\"");
    }
    // `>` after an end tag's name, white space allowed before it.
    bool end_of_tag() {
        skip_space();
        return take(">");
    }
    // A start tag's only attribute: white space, `name="..."`, white space, `>`.
    bool only_attribute(std::string_view name, std::string& value) {
        if (at_ >= text_.size() || !is_space(text_[at_])) return false;
        skip_space();
        return take(name) && attribute_value(value) && end_of_tag();
    }
    bool group() {
        std::string name;
        if (!take("<Group") || !only_attribute("name", name)) return false;
        auto& strings = groups_.emplace_back(std::move(name), std::vector<std::pair<std::string, std::string>>{}).second;
        while (true) {
            if (!skip_misc()) return false;
            if (take("</Group")) return end_of_tag();
            std::string key;
            if (!take("<String") || !only_attribute("key", key)) return false;
            std::string value;
            if (!string_text(value) || !take("</String") || !end_of_tag()) return false;
            strings.emplace_back(std::move(key), std::move(value));
        }
    }
    // Up to the next `<`: runs of white space become one space, none is kept at either end.
    bool string_text(std::string& value) {
        bool space = false;
        skip_space();
        while (at_ < text_.size() && text_[at_] != '<') {
            if (is_space(text_[at_])) {
                space = true;
                ++at_;
                continue;
            }
            if (space) value += ' ';
            space = false;
            if (!character(value)) return false;
        }
        return at_ < text_.size();
    }
    // One character, a reference decoded; false for anything tinyxml would take otherwise.
    bool character(std::string& out) {
        const std::string_view rest = text_.substr(at_);
        if (rest[0] != '&') {
            const size_t length = utf8_length(rest);
            if (length == 0) return false;
            out.append(rest.substr(0, length));
            at_ += length;
            return true;
        }
        for (const entity& e : kEntities) {
            if (rest.substr(0, e.name.size()) == e.name) {
                out += e.value;
                at_ += e.name.size();
                return true;
            }
        }
        return numeric_reference(rest, out);
    }
    // `&#digits;` or `&#xhex;`.
    bool numeric_reference(std::string_view rest, std::string& out) {
        const bool hex = rest.substr(0, 3) == "&#x";
        if (!hex && rest.substr(0, 2) != "&#") return false;
        size_t i = hex ? 3 : 2;
        uint32_t code = 0;
        const size_t first_digit = i;
        for (; i < rest.size() && i - first_digit < 7 && rest[i] != ';'; ++i) {
            const char c = rest[i];
            const int digit = c >= '0' && c <= '9'         ? c - '0'
                              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1;
            if (digit < 0) return false;
            code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        }
        if (i == first_digit || i >= rest.size() || rest[i] != ';') return false;
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        winport::detail::append_utf8(out, code);
        at_ += i + 1;
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    std::vector<plain_group> groups_;
};

// tinyxml skips byte order marks wherever it skips white space, and reads the text only up to
// its first NUL: such files go through the tree.
bool has_marks_or_nul(std::string_view content) {
    if (content.find('\0') != std::string_view::npos) return true;
    for (std::string_view mark : {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"}) {
        if (content.find(mark) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

bool read_plain_language_file(std::string_view content, LanguageTable& table) {
    if (has_marks_or_nul(content)) return false;
    const auto groups = reader(content).read();
    if (!groups) return false;
    for (const auto& [name, texts] : *groups) {
        auto& strings = table[from_utf8(name.c_str())];
        for (const auto& [key, text] : texts) strings[from_utf8(key.c_str())] = from_utf8(text.c_str());
    }
    return true;
}

}  // namespace UiLib::detail

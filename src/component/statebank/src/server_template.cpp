#include "server_template.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace statebank::server_template {

namespace {

namespace mustache = kainjow::mustache;

// The data's names as the renderer's own context finds them; partials find nothing.
class context_without_partials : public mustache::basic_context<std::string> {
public:
    explicit context_without_partials(const mustache::data* root) : names_(root) {}

    void push(const mustache::data* data) override { names_.push(data); }
    void pop() override { names_.pop(); }
    const mustache::data* get(const std::string& name) const override { return names_.get(name); }
    const mustache::data* get_partial(const std::string&) const override { return nullptr; }

private:
    mustache::context<std::string> names_;
};

bool space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// A set-delimiter tag's contents ("=<% %>="), as the renderer accepts them; false otherwise.
bool new_delimiters(std::string_view contents, std::string& begin, std::string& end) {
    if (contents.size() < 5 || contents.back() != '=') return false;
    const std::string_view inner = trimmed(contents.substr(1, contents.size() - 2));
    const std::size_t gap = inner.find(' ');
    if (gap == std::string_view::npos) return false;
    const std::string_view first = inner.substr(0, gap);
    const std::string_view second = inner.substr(inner.find_first_not_of(' ', gap + 1));
    for (const std::string_view delimiter : {first, second}) {
        for (const char c : delimiter)
            if (c == '=' || space(c)) return false;
    }
    begin = first;
    end = second;
    return true;
}

}  // namespace

int section_depth(const std::string& text, int stop_above) {
    std::string begin = "{{";
    std::string end = "}}";
    int open = 0;
    int deepest = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, begin.size(), begin) != 0) {
            ++at;
            continue;
        }
        std::size_t contents = at + begin.size();
        const bool braces = begin == "{{" && end == "}}";
        const bool unescaped = braces && at != text.size() - 2 && text[contents] == '{';
        const std::string& closing = unescaped ? std::string("}}}") : end;
        if (unescaped) ++contents;
        const std::size_t close = text.find(closing, contents);
        // An unclosed tag, an unopened section or a bad delimiter tag: the renderer refuses it.
        if (close == std::string::npos) return deepest;
        const std::string_view tag = trimmed(std::string_view(text).substr(contents, close - contents));
        at = close + closing.size();
        if (!tag.empty() && tag.front() == '=') {
            if (!new_delimiters(tag, begin, end)) return deepest;
        } else if (!unescaped && !tag.empty() && (tag.front() == '#' || tag.front() == '^')) {
            deepest = std::max(deepest, ++open);
            if (deepest > stop_above) return deepest;
        } else if (!unescaped && !tag.empty() && tag.front() == '/') {
            if (open == 0) return deepest;
            --open;
        }
    }
    return deepest;
}

std::optional<std::string> render(const std::string& text, const mustache::data& root) {
    if (section_depth(text) > max_section_depth) return std::nullopt;
    mustache::mustache renderer(text);
    if (!renderer.is_valid()) return std::nullopt;
    context_without_partials names(&root);
    return renderer.render(names);
}

}  // namespace statebank::server_template

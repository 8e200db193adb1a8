#include "outside_json.h"

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string_view>

#include "include_layers.h"

namespace fs = std::filesystem;

namespace outside_json {

namespace {

constexpr std::string_view reader = "src/platform/winport/include/winport/outside_json.h";

// Calls of a function named Parse that are no RapidJSON parse, each with its reason.
struct AllowedCall {
    std::string_view file;
    std::string_view call;
};
constexpr AllowedCall allowed_calls[] = {
    // A conference's subject, which PacketSubject::Parse reads through the reader.
    {"src/plugins/meetroom/src/dlg_wrapper.cpp", "shared.Parse("},
};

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
        switch (state) {
            case plain:
                if (c == '/' && next == '/') {
                    state = line_comment;
                } else if (c == '/' && next == '*') {
                    state = block_comment;
                } else if (c == '"' && i > 0 && text[i - 1] == 'R') {
                    // A raw string: blanked to its closing delimiter at once.
                    const std::size_t open = text.find('(', i);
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

// Whether a file names RapidJSON, or includes a header of the tree that does, at any remove.
class RapidJsonSight {
public:
    explicit RapidJsonSight(const fs::path& root) : root_(root), roots_(include_layers::include_roots(root)) {}

    bool sees(const std::string& file) {
        if (const auto known = seen_.find(file); known != seen_.end()) return known->second;
        seen_[file] = false;  // an include cycle adds nothing
        bool sees = read_text(root_ / file).find("rapidjson") != std::string::npos;
        for (const include_layers::Include& include : include_layers::includes_of(root_ / file)) {
            if (sees) break;
            for (const std::string& header : include_layers::resolve(root_, roots_, file, include)) {
                if (fs::is_regular_file(root_ / header) && this->sees(header)) sees = true;
            }
        }
        return seen_[file] = sees;
    }

private:
    fs::path root_;
    std::vector<fs::path> roots_;
    std::map<std::string, bool> seen_;
};

bool allowed(const std::string& file, const std::string& line) {
    for (const AllowedCall& a : allowed_calls) {
        if (file == a.file && line.find(a.call) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> parses_outside_the_reader(const fs::path& root) {
    static const std::regex always(R"(\b(ParseInsitu|ParseStream)\b|\bParse\s*<)");
    static const std::regex member_call(R"((\.|->)\s*Parse\s*\()");
    RapidJsonSight sight(root);
    std::vector<std::string> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        const include_layers::Layer* layer = include_layers::layer_of(file);
        if (!layer || layer->open || file == reader) continue;
        const std::string code = code_only(read_text(root / path));
        std::size_t line_start = 0;
        for (int number = 1; line_start <= code.size(); ++number) {
            const std::size_t line_end = std::min(code.find('\n', line_start), code.size());
            const std::string line = code.substr(line_start, line_end - line_start);
            line_start = line_end + 1;
            std::smatch match;
            if (std::regex_search(line, match, always)) {
                found.push_back(file + ":" + std::to_string(number) + ": " + match.str());
            } else if (std::regex_search(line, match, member_call) &&
                       !allowed(file, line) && sight.sees(file)) {
                found.push_back(file + ":" + std::to_string(number) + ": " + match.str());
            }
        }
    }
    return found;
}

}  // namespace outside_json

#include "outside_json.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string_view>
#include <tuple>

#include "include_layers.h"
#include "source_text.h"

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

// Whether a file names a JSON library (RapidJSON by default), or includes a header of the tree
// that does, at any remove.
class JsonSight {
public:
    explicit JsonSight(const fs::path& root, std::vector<std::string> names = {"rapidjson"})
        : root_(root), roots_(include_layers::include_roots(root)), names_(std::move(names)) {}

    bool sees(const std::string& file) {
        if (const auto known = seen_.find(file); known != seen_.end()) return known->second;
        seen_[file] = false;  // an include cycle adds nothing
        const std::string text = source_text::read_text(root_ / file);
        bool sees = std::ranges::any_of(
            names_, [&](const std::string& name) { return text.find(name) != std::string::npos; });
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
    std::vector<std::string> names_;
    std::map<std::string, bool> seen_;
};

bool is_name_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The index of the bracket that closes (forward) or opens (backward) the one at `at`, or npos.
std::size_t matching(const std::string& code, std::size_t at, char open, char close, bool forward) {
    int depth = 0;
    for (std::size_t i = at;; forward ? ++i : --i) {
        if (i >= code.size()) return std::string::npos;
        if (code[i] == (forward ? open : close)) ++depth;
        if (code[i] == (forward ? close : open) && --depth == 0) return i;
        if (!forward && i == 0) return std::string::npos;
    }
}

// The functions of a file's code whose parameters take a JSON value and whose body calls them
// again: the name's position and the name.
std::vector<std::pair<std::size_t, std::string>> self_calling_visitors(const std::string& code) {
    static const std::regex json_type(
        R"(\b(Value|GenericValue|GenericDocument|Document|wjson_value|wjson_document|json_value)\b)"
        R"(|\b(QJsonValue|QJsonObject|QJsonArray)\b)");
    static const std::set<std::string> not_functions = {
        "if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "noexcept", "requires"};
    std::vector<std::pair<std::size_t, std::string>> found;
    for (std::size_t brace = code.find('{'); brace != std::string::npos; brace = code.find('{', brace + 1)) {
        std::size_t end = brace;
        // Back over the qualifiers between the parameters and the body.
        for (bool stripped = true; stripped;) {
            stripped = false;
            while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
            for (const std::string_view word : {"const", "noexcept", "override", "final", "mutable"}) {
                if (end >= word.size() && code.compare(end - word.size(), word.size(), word) == 0 &&
                    (end == word.size() || !is_name_character(code[end - word.size() - 1]))) {
                    end -= word.size();
                    stripped = true;
                }
            }
        }
        if (end == 0 || code[end - 1] != ')') continue;
        const std::size_t close = end - 1;
        const std::size_t open = matching(code, close, '(', ')', false);
        if (open == std::string::npos || open == 0) continue;
        std::size_t name_end = open;
        while (name_end > 0 && std::isspace(static_cast<unsigned char>(code[name_end - 1]))) --name_end;
        std::size_t name_start = name_end;
        while (name_start > 0 && is_name_character(code[name_start - 1])) --name_start;
        const std::string name = code.substr(name_start, name_end - name_start);
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || not_functions.contains(name))
            continue;
        const std::string parameters = code.substr(open + 1, close - open - 1);
        if (!std::regex_search(parameters, json_type)) continue;
        const std::size_t body_end = matching(code, brace, '{', '}', true);
        if (body_end == std::string::npos) continue;
        const std::string body = code.substr(brace, body_end - brace);
        // An unqualified call; a member function's call on another object of its class too (a
        // record's nested records). A function of that name of another namespace is another.
        const bool member = name_start >= 2 && code.compare(name_start - 2, 2, "::") == 0;
        if (std::regex_search(body,
                              std::regex((member ? "(^|[^\\w:])" : "(^|[^\\w.>:])") + name + "\\s*\\(")))
            found.emplace_back(name_start, name);
    }
    return found;
}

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
    JsonSight sight(root);
    std::vector<std::string> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        const include_layers::Layer* layer = include_layers::layer_of(file);
        if (!layer || layer->open || file == reader) continue;
        const std::string code = source_text::code_only(source_text::read_text(root / path));
        source_text::for_each_line(code, [&](int number, const std::string& line) {
            std::smatch match;
            if (std::regex_search(line, match, always)) {
                found.push_back(file + ":" + std::to_string(number) + ": " + match.str());
            } else if (std::regex_search(line, match, member_call) && !allowed(file, line) &&
                       sight.sees(file)) {
                found.push_back(file + ":" + std::to_string(number) + ": " + match.str());
            }
        });
    }
    return found;
}

std::vector<Walk> walks_of_values(const fs::path& root) {
    static const std::regex accept(R"((\.|->)\s*Accept\s*\()");
    static const std::regex writers(
        R"(\b(StyledWriter|FastWriter|StyledStreamWriter|StreamWriterBuilder|writeString|toStyledString|toJson)\b)");
    JsonSight rapidjson(root);
    JsonSight any_json(root, {"rapidjson", "json/json.h", "Json::", "QJson"});
    std::vector<Walk> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        const include_layers::Layer* layer = include_layers::layer_of(file);
        if (!layer || layer->open || !any_json.sees(file)) continue;
        const std::string code = source_text::code_only(source_text::read_text(root / path));
        std::vector<std::size_t> line_starts{0};
        for (std::size_t i = 0; i < code.size(); ++i)
            if (code[i] == '\n') line_starts.push_back(i + 1);
        const auto line_of = [&](std::size_t at) {
            return static_cast<int>(std::upper_bound(line_starts.begin(), line_starts.end(), at) -
                                    line_starts.begin());
        };
        const bool sees_rapidjson = rapidjson.sees(file);
        for (std::size_t number = 0; number < line_starts.size(); ++number) {
            const std::size_t start = line_starts[number];
            const std::size_t end = number + 1 < line_starts.size() ? line_starts[number + 1] : code.size();
            const std::string line = code.substr(start, end - start);
            std::smatch match;
            if (sees_rapidjson && std::regex_search(line, match, accept))
                found.push_back({file, static_cast<int>(number) + 1, match.str()});
            if (std::regex_search(line, match, writers))
                found.push_back({file, static_cast<int>(number) + 1, match.str()});
        }
        for (const auto& [at, name] : self_calling_visitors(code))
            found.push_back({file, line_of(at), name + "(...) calls itself"});
    }
    std::ranges::stable_sort(found, [](const Walk& a, const Walk& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return found;
}

}  // namespace outside_json

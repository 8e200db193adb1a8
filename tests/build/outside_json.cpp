#include "outside_json.h"

#include <map>
#include <regex>
#include <set>
#include <string_view>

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

// Whether a file names RapidJSON, or includes a header of the tree that does, at any remove.
class RapidJsonSight {
public:
    explicit RapidJsonSight(const fs::path& root) : root_(root), roots_(include_layers::include_roots(root)) {}

    bool sees(const std::string& file) {
        if (const auto known = seen_.find(file); known != seen_.end()) return known->second;
        seen_[file] = false;  // an include cycle adds nothing
        bool sees = source_text::read_text(root_ / file).find("rapidjson") != std::string::npos;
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
        const std::string code = source_text::code_only(source_text::read_text(root / path));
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

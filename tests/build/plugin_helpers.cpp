/*
 * Goes through the source files under a root, keeps those below `src/plugins/`, drops comments and
 * literals from their text and tests it line by line against two regular expressions. Findings
 * come out in the order of files, then lines, then rules.
 */
#include "plugin_helpers.h"

#include <algorithm>
#include <regex>

#include "include_layers.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace plugin_helpers {

std::vector<std::string> own_helpers(const fs::path& root) {
    // Static, so the regular expressions are compiled once, on the first call.
    static const struct {
        std::regex pattern;
        const char* what;
    } rules[] = {
        {std::regex(R"(\bstatic\s+(?:UiLib\s*::\s*)?EventCenter\b)"), "an event centre of the plug-in's own"},
        {std::regex(R"(\breturn\s+[\w.>()-]+\s*\?[^;]*\buser_mgr\s*\.\s*get_user_number\s*\()"),
         "a user-id helper of the plug-in's own"},
    };
    std::vector<std::string> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        if (!file.starts_with("src/plugins/")) continue;
        const std::string code = source_text::code_only(source_text::read_text(root / path));
        std::size_t line_start = 0;
        for (int number = 1; line_start <= code.size(); ++number) {
            // With no newline left, `find` gives npos and `min` makes it `code.size()`;
            // `line_start` then becomes size + 1, which ends the loop.
            const std::size_t line_end = std::min(code.find('\n', line_start), code.size());
            for (const auto& rule : rules) {
                if (std::regex_search(code.begin() + line_start, code.begin() + line_end, rule.pattern))
                    found.push_back(file + ":" + std::to_string(number) + ": " + rule.what);
            }
            line_start = line_end + 1;
        }
    }
    return found;
}

}  // namespace plugin_helpers

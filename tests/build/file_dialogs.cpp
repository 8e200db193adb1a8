/*
 * Walks the source files, passes over those whose layer is open or unknown and the helper's own
 * two, and reports the lines of the rest that name the dialog class.
 */
#include "file_dialogs.h"

#include <algorithm>
#include <regex>
#include <string_view>

#include "include_layers.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace file_dialogs {

namespace {

// Compared as whole strings with the path relative to the root, so they need forward slashes and
// must follow the helper if it moves.
constexpr std::string_view helper_files[] = {
    "src/platform/uilib/include/uilib/file_dialog.h",
    "src/platform/uilib/src/file_dialog.cpp",
};

}  // namespace

std::vector<std::string> uses_outside_the_helper(const fs::path& root) {
    static const std::regex name(R"(\bQFileDialog\b)");
    std::vector<std::string> found;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        const include_layers::Layer* layer = include_layers::layer_of(file);
        if (!layer || layer->open || std::ranges::find(helper_files, file) != std::end(helper_files)) continue;
        const std::string code = source_text::code_only(source_text::read_text(root / path));
        source_text::for_each_line(code, [&](int number, const std::string& line) {
            // A line is reported once, however often it has the name.
            if (std::regex_search(line, name)) found.push_back(file + ":" + std::to_string(number));
        });
    }
    return found;
}

}  // namespace file_dialogs

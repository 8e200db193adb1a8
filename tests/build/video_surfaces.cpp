/*
 * Searches the code text of the sources, without comments and strings, for places that make a
 * renderer or present a video layer, and reports those with no sign of the card. It first checks
 * that the listed givers still exist and use the one routine, because naming a giver is later
 * accepted as proof. A renderer is judged by its own file, but a presented layer by its whole
 * module, so those wait until the walk is over.
 */
#include "video_surfaces.h"

#include <algorithm>
#include <regex>
#include <string_view>

#include "include_layers.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace video_surfaces {

namespace {

// The libraries that define the renderers (and draw what they are given).
constexpr std::string_view renderer_libraries[] = {"src/playlib/", "src/meeting_engine/", "src/sipua/",
                                                   "src/platform/"};

// The givers of the card, each built on uilib's one routine.
struct giver {
    std::string_view file;
    std::string_view name;
};
// Each name is sought as plain text in other files, so renaming a giver in the code means renaming
// it here.
constexpr giver givers[] = {
    {"src/plugins/callpad/src/no_camera_card.cpp", "no_camera_card::give"},
    {"src/plugins/meetroom/src/speaker_place.cpp", "speaker_panes"},
};
// A surface may also make the card itself with the one routine.
constexpr std::string_view the_routine = "MakeNoPictureCard";

// The folder of a plug-in or component ("src/plugins/<name>/"), or the file's own folder.
std::string module_folder(const std::string& file) {
    for (std::string_view top : {"src/plugins/", "src/component/"})
        if (file.starts_with(top)) {
            // "src/plugins/callpad/src/no_camera_card.cpp" gives "src/plugins/callpad/". A file
            // directly in src/plugins/ has no further slash and falls through to its own folder.
            const std::size_t end = file.find('/', top.size());
            if (end != std::string::npos) return file.substr(0, end + 1);
        }
    return fs::path(file).parent_path().generic_string() + "/";
}

bool starts_with_any(const std::string& file, const auto& prefixes) {
    return std::ranges::any_of(prefixes, [&](std::string_view prefix) { return file.starts_with(prefix); });
}

int line_of(const std::string& code, std::size_t at) {
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace

std::vector<std::string> surfaces_without_the_card(const fs::path& root) {
    static const std::regex renderer_made(R"(\bnew_video_render(er)?\s*\()");
    static const std::regex own_card(R"(\bMakeNoPictureCard\b)");
    std::vector<std::string> found;
    for (const giver& each : givers) {
        const fs::path path = root / each.file;
        // Without this check, a removed giver's name would go on excusing the files that mention
        // it.
        if (!fs::exists(path)) {
            found.push_back(std::string(each.file) + ":1: the card's giver " + std::string(each.name) + " is gone");
            continue;
        }
        if (!std::regex_search(source_text::code_only(source_text::read_text(path)), own_card))
            found.push_back(std::string(each.file) + ":1: " + std::string(each.name) +
                            " makes no card with UiLib::MakeNoPictureCard");
    }
    // Files that present pictures on a window's video layer themselves, by module: the module
    // draws the card on its surfaces somewhere (a window's card before its frames).
    static const std::regex layer_presented(R"(\bPresentVideoLayer\s*\()");
    // Held back because the file that shows a module's card may come later in the walk than the
    // one that presents.
    std::vector<std::pair<std::string, int>> presenting;
    std::vector<std::string> modules_with_the_card;
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        const include_layers::Layer* layer = include_layers::layer_of(file);
        if (!layer || layer->open || starts_with_any(file, renderer_libraries)) continue;
        const std::string code = source_text::code_only(source_text::read_text(root / path));
        const bool gives = code.find(the_routine) != std::string::npos ||
                           std::ranges::any_of(givers, [&](const giver& each) {
                               return code.find(each.name) != std::string::npos;
                           });
        // Must stand before the `continue` for files without a renderer, or a module whose card is
        // drawn in such a file would be missed. Repeated folders do no harm, as the list is only
        // searched.
        if (gives) modules_with_the_card.push_back(module_folder(file));
        std::smatch made;
        if (std::regex_search(code, made, layer_presented))
            presenting.emplace_back(file, line_of(code, std::size_t(made.position(0))));
        // Only the first match is located, so a file gives at most one message of this kind.
        if (!std::regex_search(code, made, renderer_made)) continue;
        if (!gives)
            found.push_back(file + ":" + std::to_string(line_of(code, std::size_t(made.position(0)))) +
                            ": a video renderer made without the no-camera card");
    }
    for (const auto& [file, line] : presenting)
        if (std::ranges::find(modules_with_the_card, module_folder(file)) == modules_with_the_card.end())
            found.push_back(file + ":" + std::to_string(line) +
                            ": pictures on a video layer in a module that never shows the no-camera card");
    return found;
}

}  // namespace video_surfaces

#include "include_layers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace include_layers {

namespace {

constexpr std::string_view platform = "platform";
constexpr std::string_view framework = "framework";
constexpr std::string_view host = "host";
constexpr std::string_view modules = "components and plug-ins";
// The chat plug-in's parts (docs/talkpane.md): its core runs without a window and includes
// neither the windows nor the view.
constexpr std::string_view talkpane_core = "chat plug-in core";
constexpr std::string_view talkpane_windows = "chat plug-in windows";
constexpr std::string_view talkpane_view = "chat plug-in view";
// The web-page control: the host's login window holds one, as the plug-ins do.
constexpr std::string_view browser_control = "browser control";
constexpr std::string_view bridge = "SDK bridge";
// The conference engine QelConf: plain interfaces of its own over the platform; the conference
// plug-in uses it.
constexpr std::string_view meeting_engine = "conference engine";
constexpr std::string_view sdk_headers = "SDK public headers";
// The bridge facades' shared headers: their operations carry the SDK's message types.
constexpr std::string_view facades = "bridge facade interfaces";
constexpr std::string_view sdk_core = "SDK core";
constexpr std::string_view sdk_base = "SDK base";
constexpr std::string_view sdk_convert = "SDK conversions";
constexpr std::string_view sdk_data = "SDK database and storage";
constexpr std::string_view schemas = "generated schemas";
constexpr std::string_view sdk_engine = "SDK engine";
constexpr std::string_view sdk_services = "SDK services";
constexpr std::string_view sdk_api = "SDK API";
// The local service the tests and `make run` talk to: written from the wire formats, it reads the
// generated schemas and the platform only (its settings, the packet cipher it shares with the SDK).
constexpr std::string_view devservice = "local service";
// The SIP user agent: a library over the platform only, which the call plug-in links.
constexpr std::string_view sipua = "SIP user agent";
// The play library libplay.so: the calls' media over the sound layer, on the SIP user agent's
// media objects; the user agent loads it by name and includes nothing of it.
constexpr std::string_view play_library = "play library";
// The crash uploader crashsend: a program over the platform only, which nothing includes.
constexpr std::string_view crash_uploader = "crash uploader";
// The crash handler library faultcatch: loaded, never called, over the platform only.
constexpr std::string_view crash_handler = "crash handler";
// What the host's update window and the updater share: the update folder's name and the plan's file.
constexpr std::string_view update_files = "update hand-off files";
constexpr std::string_view checks = "tests, tools and benchmarks";

// Headers the build generates into the build tree, by the schema folder that generates them.
const std::pair<std::string_view, std::string_view> generated_prefixes[] = {
    {"rpc/", "src/generate/rpc/"},
    {"proto/", "src/generate/proto/"},
};

bool is_source(const fs::path& path) {
    static const std::set<std::string> extensions = {".h",   ".hpp", ".c",   ".cc",
                                                     ".cpp", ".cxx", ".inl", ".ipp"};
    return extensions.count(path.extension().string()) != 0;
}

// Build trees may lie inside the source tree (build/, build-tsan/ ...); hidden folders are tooling.
bool skipped_folder(const fs::path& relative) {
    const std::string name = relative.filename().string();
    if (name.starts_with(".")) return true;
    return relative.has_parent_path() == false && name.starts_with("build");
}

}  // namespace

std::vector<fs::path> source_files(const fs::path& root) {
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = it->path().lexically_relative(root);
        if (it->is_directory()) {
            if (skipped_folder(relative)) it.disable_recursion_pending();
        } else if (it->is_regular_file() && is_source(relative)) {
            files.push_back(relative);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> include_roots(const fs::path& root) {
    std::vector<fs::path> roots;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_directory()) continue;
        const fs::path relative = it->path().lexically_relative(root);
        if (skipped_folder(relative) || relative == "tests") {
            it.disable_recursion_pending();
        } else if (relative.filename() == "include") {
            roots.push_back(relative);
        }
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

std::vector<Include> includes_of(const fs::path& file) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        std::smatch match;
        if (std::regex_search(text, match, directive)) found.push_back({number, match[1] == "\"", match[2]});
    }
    return found;
}

std::vector<std::string> resolve(const fs::path& root, const std::vector<fs::path>& roots,
                                 const fs::path& from, const Include& include) {
    if (include.quoted && fs::is_regular_file(root / from.parent_path() / include.name))
        return {(from.parent_path() / include.name).lexically_normal().generic_string()};
    std::vector<std::string> targets;
    for (const fs::path& candidate : roots) {
        if (fs::is_regular_file(root / candidate / include.name))
            targets.push_back((candidate / include.name).lexically_normal().generic_string());
    }
    if (!targets.empty()) return targets;
    for (const auto& [prefix, folder] : generated_prefixes) {
        if (include.name.starts_with(prefix)) return {std::string(folder) + include.name};
    }
    return {};
}

const std::vector<Layer>& layers() {
    static const std::vector<Layer> table = {
        {platform, {"src/platform/"}, {}},
        {framework, {"include/interface/", "src/framework/"}, {platform}},
        {host, {"src/ferlo_main/"}, {platform, framework, facades, browser_control, update_files}},
        {facades, {"include/interface/pub/"}, {platform, framework, sdk_headers}},
        {modules,
         {"src/", "src/platform/data/"},
         {platform, framework, facades, browser_control, sipua, meeting_engine, update_files}},
        {update_files, {"src/update_files/"}, {platform, framework}},
        {sipua, {"src/sipua/"}, {platform}},
        {play_library, {"src/playlib/"}, {platform, sipua}},
        {meeting_engine, {"src/meeting_engine/"}, {platform}},
        {talkpane_core,
         {"src/plugins/talkpane/src/core/"},
         {platform, framework, facades, browser_control, modules}},
        {talkpane_windows,
         {"src/plugins/talkpane/src/windows/"},
         {platform, framework, facades, browser_control, modules, talkpane_core, talkpane_view}},
        {talkpane_view,
         {"src/plugins/talkpane/src/richtext/", "src/plugins/talkpane/include/talkpane/richtext/"},
         {platform, framework, facades, browser_control, modules, talkpane_core, talkpane_windows}},
        {browser_control, {"src/browser_control/"}, {platform, framework, facades}},
        {bridge,
         {"src/component/svcbridge/"},
         {platform, framework, modules, facades, sdk_headers, browser_control}},
        {sdk_headers, {"sdk/include/", "sdk/types/"}, {}},
        {sdk_core, {"sdk/core/"}, {platform, sdk_headers}},
        {sdk_base, {"sdk/base/"}, {platform, sdk_headers, sdk_core}},
        {schemas, {"src/generate/"}, {platform, sdk_core}},
        {sdk_convert,
         {"sdk/types/message_convert/", "sdk/types/schema_convert/"},
         {platform, sdk_headers, sdk_core, sdk_base, schemas}},
        {sdk_data,
         {"sdk/database/", "sdk/storage/"},
         {platform, sdk_headers, sdk_core, sdk_base, schemas, sdk_convert}},
        {sdk_engine,
         {"sdk/net/"},
         {platform, sdk_headers, sdk_core, sdk_base, schemas, sdk_convert, sdk_data}},
        {sdk_services,
         {"sdk/services/", "sdk/managers/", "sdk/sync/", "sdk/clients/"},
         {platform, sdk_headers, sdk_core, sdk_base, schemas, sdk_convert, sdk_data, sdk_engine}},
        {sdk_api,
         {"sdk/parlo/", "sdk/api/"},
         {platform, sdk_headers, sdk_core, sdk_base, schemas, sdk_convert, sdk_data, sdk_engine,
          sdk_services}},
        {devservice, {"devservice/"}, {platform, schemas}},
        {crash_uploader, {"src/crashsend/"}, {platform}},
        {crash_handler, {"src/faultcatch/"}, {platform}},
        {checks, {"tests/", "tools/", "bench/"}, {}, true},
    };
    return table;
}

namespace {

// Single includes that run against the layers by design, each with its reason (docs/architecture.md).
struct AllowedInclude {
    std::string_view file;
    std::string_view header;
};
constexpr AllowedInclude allowed_includes[] = {
    // Deleting a session's messages records the emptied range through the sync-range manager.
    {"sdk/database/tables/src/t_message.cpp", "parlo_managers/sync_info_mgr.h"},
    // The login window's directory check and crash configuration fetch use the HTTP client that
    // the HTTP component hands out at run time (its interface header only).
    {"src/ferlo_main/host/src/login_workers.cpp", "httpwrap/http_client_interface.h"},
    // The update window's downloads use the same client the same way.
    {"src/ferlo_main/host/src/update_download.cpp", "httpwrap/http_client_interface.h"},
    // The main window opens a service page through the routine every entry of one uses, which
    // says so when the service offers none (a helper over the toolkit and the framework only).
    {"src/ferlo_main/host/src/dlg_ferlo_main_ents.cpp", "framework_ui/service_page.h"},
    // The local service provisions its relay server by the call plug-in's relay-password scheme,
    // which the client and the relay must share (one implementation, library callpad_relay).
    {"devservice/program/devservice_main.cpp", "callpad/relay_setting.h"},
};

bool allowed_by_name(std::string_view file, std::string_view header) {
    return std::any_of(std::begin(allowed_includes), std::end(allowed_includes),
                       [&](const AllowedInclude& a) { return a.file == file && a.header == header; });
}

// A folder of public headers shared by the parts of one area, whose sources lie in a folder per
// part: a header belongs to the part whose folder holds its source of the same name, one without
// a source to the part named for it here. Sub-folders of the headers have layers of their own.
struct SharedHeaders {
    std::string_view headers;
    std::string_view parts;
    // Header name, part folder.
    std::vector<std::pair<std::string_view, std::string_view>> without_source;
};

const SharedHeaders shared_headers[] = {
    {"src/plugins/talkpane/include/talkpane/",
     "src/plugins/talkpane/src/",
     {{"chat_arrival.h", "core"},
      {"global_reads.h", "core"},
      {"local_events.h", "core"},
      {"resume_trailer.h", "core"},
      {"session_pack_manager.h", "core"},
      {"page_slots.h", "windows"},
      {"panel_host.h", "windows"},
      {"transfer_item_owner.h", "windows"}}},
};

// Where a file counts for the layers: a shared header in its part's folder, empty for one of no
// part (or of more than one); every other file where it lies.
std::string counted_path(const fs::path& root, const std::string& path) {
    for (const SharedHeaders& shared : shared_headers) {
        if (!path.starts_with(shared.headers)) continue;
        const std::string name = path.substr(shared.headers.size());
        if (name.find('/') != std::string::npos) return path;
        const auto in_part = [&](std::string_view part) {
            return std::string(shared.parts) + std::string(part) + "/" + name;
        };
        for (const auto& [header, part] : shared.without_source) {
            if (header == name) return in_part(part);
        }
        const std::string source = fs::path(name).replace_extension(".cpp").string();
        std::vector<std::string> parts;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(root / shared.parts, ignored)) {
            if (entry.is_directory() && fs::is_regular_file(entry.path() / source))
                parts.push_back(entry.path().filename().string());
        }
        return parts.size() == 1 ? in_part(parts.front()) : std::string();
    }
    return path;
}

const Layer* layer_in_tree(const fs::path& root, const std::string& path) {
    const std::string counted = counted_path(root, path);
    return counted.empty() ? nullptr : layer_of(counted);
}

}  // namespace

const Layer* layer_of(std::string_view path) {
    const Layer* best = nullptr;
    std::size_t best_length = 0;
    for (const Layer& layer : layers()) {
        for (std::string_view folder : layer.folders) {
            if (path.starts_with(folder) && folder.size() > best_length) {
                best = &layer;
                best_length = folder.size();
            }
        }
    }
    return best;
}

bool may_use(const Layer& from, const Layer& to) {
    if (from.open || from.name == to.name) return true;
    return std::find(from.uses.begin(), from.uses.end(), to.name) != from.uses.end();
}

std::vector<Violation> check_tree(const fs::path& root) {
    const std::vector<fs::path> roots = include_roots(root);
    std::vector<Violation> violations;
    for (const fs::path& file : source_files(root)) {
        const std::string name = file.generic_string();
        const Layer* from = layer_in_tree(root, name);
        if (!from) {
            violations.push_back({name, 0, "", "the file lies in no layer"});
            continue;
        }
        if (from->open) continue;
        for (const Include& include : includes_of(root / file)) {
            const std::vector<std::string> targets = resolve(root, roots, file, include);
            if (targets.size() > 1) {
                violations.push_back(
                    {name, include.line, include.name, "names headers of more than one area"});
                continue;
            }
            if (targets.empty()) continue;
            const Layer* to = layer_in_tree(root, targets.front());
            if (!to) {
                violations.push_back({name, include.line, include.name, "includes a header of no layer"});
            } else if (!may_use(*from, *to) && !allowed_by_name(name, include.name)) {
                violations.push_back({name, include.line, include.name,
                                      std::string(from->name) + " may not use " + std::string(to->name)});
            }
        }
    }
    return violations;
}

std::string describe(const Violation& violation) {
    std::string text = violation.file;
    if (violation.line) text += ":" + std::to_string(violation.line) + ": " + violation.include;
    return text + ": " + violation.reason;
}

}  // namespace include_layers

/*
 * Holds the catalogue of faces, read from face.json in the face folder together with the frames of
 * each picture. The catalogue is loaded once, on the first call of instance(), so set_folder has
 * to come before that to have an effect. Entries that are hidden, malformed or without a loadable
 * picture are left out, and lookups then work on the list in memory.
 */
#include "talkpane/face_manager.h"

#include <fstream>
#include <rapidjson/document.h>
#include <sstream>
#include <uilib/gif.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>

#include "interface/log_interface.h"
#include "talkpane/util.h"
#include "winport/outside_json.h"

namespace qel::talkpane {

namespace {

// A missing file, a read error and an empty file all give an empty string, which load_catalogue
// treats as no catalogue.
std::string read_file(const std::wstring& path) {
    std::ifstream in(to_narrow(path), std::ios::binary);
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in.bad() ? std::string() : bytes.str();
}

std::mutex g_folder_mutex;
std::wstring g_folder;

std::wstring catalogue_folder() {
    std::lock_guard lock(g_folder_mutex);
    // File names are appended directly to the folder, so a folder given to set_folder must end in
    // a separator.
    return g_folder.empty() ? UiLib::CPaintManagerUI::GetInstancePath().str() + L"../data/face/" : g_folder;
}

}  // namespace

void face_manager::set_folder(const std::wstring& folder) {
    std::lock_guard lock(g_folder_mutex);
    g_folder = folder;
}

face_manager& face_manager::instance() {
    // A function-local static is made once, under the compiler's lock, by whichever thread
    // comes first.
    static face_manager manager(load_catalogue(catalogue_folder()));
    return manager;
}

std::vector<face_entry> face_manager::load_catalogue(const std::wstring& folder) {
    std::vector<face_entry> entries;
    const std::string text = read_file(folder + L"face.json");
    if (text.empty()) {
        QEL_LOG_ERROR(L"face_manager::load_catalogue no catalogue in the face folder");
        return entries;
    }
    rapidjson::Document document;
    winport::json::parse(document, text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray()) {
        QEL_LOG_ERROR(L"face_manager::load_catalogue the catalogue is not a JSON array");
        return entries;
    }
    for (const auto& item : document.GetArray()) {
        if (!item.IsObject()) continue;
        const auto id = item.FindMember("id");
        const auto file = item.FindMember("file");
        const auto show = item.FindMember("show");
        // A missing "show" means visible; when present, it must be the JSON value true, so 1 or
        // "true" hides the entry.
        if (show != item.MemberEnd() && !show->value.IsTrue()) continue;
        // The end test comes first because a member that was not found must not be read. An id of
        // -1 is refused like a missing one.
        if (id == item.MemberEnd() || !id->value.IsInt() || id->value.GetInt() == -1) continue;
        if (file == item.MemberEnd() || !file->value.IsString() || file->value.GetStringLength() == 0)
            continue;
        const std::wstring name =
            to_wide(std::string(file->value.GetString(), file->value.GetStringLength()));
        face_entry entry{id->value.GetInt(), std::make_shared<UiLib::CGifFrames>(), folder + name};
        if (!entry.frames->Load(entry.path.c_str())) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// If an id occurs twice, the earlier entry in the catalogue wins. The pointer refers into
// entries_, so it is valid only while that list is unchanged.
const face_entry* face_manager::find(int id) const {
    for (const face_entry& entry : entries_) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

std::wstring face_manager::display_text(int id) {
    // Id 12 looks up "face_12"; an empty answer falls back to the shared "undefine" text.
    const std::wstring key = L"face_" + std::to_wstring(id);
    std::wstring text = UiLib::CLanguageUI::GetString(L"sys_default_face", key.c_str()).str();
    if (text.empty()) text = UiLib::CLanguageUI::GetString(L"sys_default_face", L"undefine").str();
    return text;
}

}  // namespace qel::talkpane

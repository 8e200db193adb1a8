#include "uilib/language.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <tinyxml.h>
#include <vector>
#include <winport/profile.h>

#include "log_line.h"
#include "plain_language_file.h"
#include "process_lifetime.h"
#include "text_files.h"

namespace UiLib {

namespace {

namespace fs = std::filesystem;

using Table = detail::LanguageTable;

// A folder's texts and the lines to log about its files; the helper that reads it touches nothing
// else, so the lines are logged by the thread that takes the texts.
struct Loaded {
    Table table;
    std::vector<std::wstring> notes;
};

std::mutex g_mutex;
std::wstring g_root;
std::wstring g_language;
Table& g_table() {
    return detail::process_lifetime<Table>();
}
// The folder of g_language while a helper thread still reads it.
std::future<Loaded> g_pending;

using detail::from_utf8;

// <Language><Group name="g"><String key="k">text</String>...</Group>...</Language>
void read_file(const fs::path& path, Loaded& loaded) {
    std::string content;
    const bool read = detail::read_whole_file(path, content);
    if (read && detail::read_plain_language_file(content, loaded.table)) return;
    TiXmlDocument document;
    // No row and column kept for each node: nothing reads them, and they cost a fifth of the parse.
    document.SetTabSize(0);
    if (read) document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root) {
        loaded.notes.push_back(L"language file unreadable: " + detail::from_path(path));
        return;
    }
    Table& table = loaded.table;
    for (const TiXmlElement* group = root->FirstChildElement("Group"); group;
         group = group->NextSiblingElement("Group")) {
        auto& strings = table[from_utf8(group->Attribute("name"))];
        for (const TiXmlElement* item = group->FirstChildElement("String"); item;
             item = item->NextSiblingElement("String")) {
            strings[from_utf8(item->Attribute("key"))] = from_utf8(item->GetText());
        }
    }
}

// Every *.xml of the folder, in name order (a later file wins for a key both have).
Loaded read_folder(const fs::path& folder) {
    Loaded loaded;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".xml") {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        loaded.notes.push_back(L"language folder unreadable: " + detail::from_path(folder));
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        read_file(file, loaded);
    }
    return loaded;
}

// Under g_mutex: waits for the folder being read, if any, and makes it the table; gives the lines
// to log once the lock is left.
std::vector<std::wstring> take_pending() {
    if (!g_pending.valid()) return {};
    Loaded loaded = g_pending.get();
    g_table() = std::move(loaded.table);
    return std::move(loaded.notes);
}

void log_notes(const std::vector<std::wstring>& notes) {
    for (const std::wstring& note : notes) detail::log_line(note);
}

// The folder (some thirty files at start-up) is read by a helper thread while the caller goes on;
// the first text asked for waits for it. Without a thread to be had it is read here.
void load(std::wstring root, std::wstring language) {
    const fs::path folder = detail::to_path(root) / detail::to_path(language);
    std::unique_lock lock(g_mutex);
    // A folder still being read is finished first, so the last one asked for wins.
    const std::vector<std::wstring> notes = take_pending();
    g_root = std::move(root);
    g_language = std::move(language);
    try {
        g_pending = std::async(std::launch::async, read_folder, folder);
    } catch (const std::system_error&) {
        std::promise<Loaded> read;
        read.set_value(read_folder(folder));
        g_pending = read.get_future();
    }
    lock.unlock();
    log_notes(notes);
}

}  // namespace

void CLanguageUI::SetLanguagePath(LPCTSTR root, LPCTSTR language) {
    load(detail::with_slashes(root), language ? language : L"");
}

void CLanguageUI::SetInstalledLanguage(LPCTSTR bin_folder) {
    const std::wstring root = std::wstring(bin_folder ? bin_folder : L"") + L"../language/";
    const int32_t language =
        winport::get_profile_int(L"language", L"default", 2052, root + L"language_config.ini");
    SetLanguagePath(root.c_str(), std::to_wstring(language).c_str());
}

void CLanguageUI::SetLanguage(LPCTSTR language) {
    std::wstring root;
    {
        std::lock_guard lock(g_mutex);
        root = g_root;
    }
    load(std::move(root), language ? language : L"");
}

CDuiString CLanguageUI::GetLanguage() {
    std::lock_guard lock(g_mutex);
    return CDuiString(g_language);
}

CDuiString CLanguageUI::GetString(LPCTSTR group, LPCTSTR key) {
    std::unique_lock lock(g_mutex);
    const std::vector<std::wstring> notes = take_pending();
    CDuiString text;
    const auto strings = g_table().find(group ? group : L"");
    if (strings != g_table().end()) {
        const auto found = strings->second.find(key ? key : L"");
        if (found != strings->second.end()) text = CDuiString(found->second);
    }
    lock.unlock();
    log_notes(notes);
    return text;
}

}  // namespace UiLib

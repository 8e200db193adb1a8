#include "uilib/language.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <tinyxml.h>
#include <vector>

#include "log_line.h"
#include "text_files.h"

namespace UiLib {

namespace {

namespace fs = std::filesystem;

using Table = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

std::mutex g_mutex;
std::wstring g_root;
std::wstring g_language;
Table g_table;

using detail::from_utf8;

// <Language><Group name="g"><String key="k">text</String>...</Group>...</Language>
void read_file(const fs::path& path, Table& table) {
    std::string content;
    TiXmlDocument document;
    // No row and column kept for each node: nothing reads them, and they cost a fifth of the parse.
    document.SetTabSize(0);
    if (detail::read_whole_file(path, content)) {
        document.Parse(content.c_str(), nullptr, TIXML_ENCODING_UTF8);
    }
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root) {
        detail::log_line(L"language file unreadable: " + detail::from_path(path));
        return;
    }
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
Table read_folder(const fs::path& folder) {
    Table table;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".xml") {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        detail::log_line(L"language folder unreadable: " + detail::from_path(folder));
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        read_file(file, table);
    }
    return table;
}

void load(std::wstring root, std::wstring language) {
    Table table = read_folder(detail::to_path(root) / detail::to_path(language));
    std::lock_guard lock(g_mutex);
    g_root = std::move(root);
    g_language = std::move(language);
    g_table = std::move(table);
}

}  // namespace

void CLanguageUI::SetLanguagePath(LPCTSTR root, LPCTSTR language) {
    load(detail::with_slashes(root), language ? language : L"");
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
    std::lock_guard lock(g_mutex);
    auto strings = g_table.find(group ? group : L"");
    if (strings == g_table.end()) {
        return CDuiString();
    }
    auto text = strings->second.find(key ? key : L"");
    return text == strings->second.end() ? CDuiString() : CDuiString(text->second);
}

}  // namespace UiLib

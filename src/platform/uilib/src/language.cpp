#include "uilib/language.h"

#include "log_line.h"

#include <QString>

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace UiLib {

namespace {

namespace fs = std::filesystem;

using Table = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

std::mutex g_mutex;
std::wstring g_root;
std::wstring g_language;
Table g_table;

std::wstring wide(const char* utf8) { return QString::fromUtf8(utf8 ? utf8 : "").toStdWString(); }

std::wstring with_slashes(LPCTSTR path) {
    std::wstring result = path ? path : L"";
    std::replace(result.begin(), result.end(), L'\\', L'/');
    return result;
}

// <Language><Group name="g"><String key="k">text</String>...</Group>...</Language>
void read_file(const fs::path& path, Table& table) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    TiXmlDocument document;
    document.Parse(content.str().c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    if (document.Error() || !root) {
        detail::log_line(L"language file unreadable: " + path.wstring());
        return;
    }
    for (const TiXmlElement* group = root->FirstChildElement("Group"); group; group = group->NextSiblingElement("Group")) {
        auto& strings = table[wide(group->Attribute("name"))];
        for (const TiXmlElement* item = group->FirstChildElement("String"); item; item = item->NextSiblingElement("String")) {
            strings[wide(item->Attribute("key"))] = wide(item->GetText());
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
        detail::log_line(L"language folder unreadable: " + folder.wstring());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        read_file(file, table);
    }
    return table;
}

void load(std::wstring root, std::wstring language) {
    Table table = read_folder(fs::path(root) / language);
    std::lock_guard lock(g_mutex);
    g_root = std::move(root);
    g_language = std::move(language);
    g_table = std::move(table);
}

} // namespace

void CLanguageUI::SetLanguagePath(LPCTSTR root, LPCTSTR language) { load(with_slashes(root), language ? language : L""); }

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

} // namespace UiLib

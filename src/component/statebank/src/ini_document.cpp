#include "statebank/ini_document.h"

#include <cwchar>

#include "interface/log_interface.h"

namespace statebank {
namespace {

enum class reading { line_start, section_name, key, value };

// A CR or LF would start a new line, a NUL ends what a load reads.
bool breaks_the_text(const std::wstring& text) {
    return text.find_first_of(std::wstring(L"\r\n\0", 3)) != std::wstring::npos;
}

}  // namespace

bool ini_document::parse(const wchar_t* text, std::size_t length) {
    if (!text || length == 0) return false;
    sections_.clear();
    auto* current = &sections_[L""];
    std::wstring name, key, value;
    reading state = reading::line_start;
    const auto store_pair = [&] {
        if (!key.empty()) current->emplace(key, value);
    };
    for (std::size_t i = 0; i < length && text[i] != L'\0'; ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            if (state == reading::value) store_pair();
            // A line that ended without "=" or "]" leaves nothing behind for the next line.
            name.clear();
            key.clear();
            value.clear();
            state = reading::line_start;
            continue;
        }
        switch (state) {
            case reading::line_start:
                if (c == L'[') {
                    state = reading::section_name;
                } else if (c != L'=') {
                    key += c;
                    state = reading::key;
                }
                break;
            case reading::section_name:
                if (c == L']') {
                    current = &sections_[name];
                    name.clear();
                    state = reading::line_start;
                } else {
                    name += c;
                }
                break;
            case reading::key:
                if (c == L'=') {
                    state = reading::value;
                } else {
                    key += c;
                }
                break;
            case reading::value:
                value += c;
                break;
        }
    }
    if (state == reading::value) store_pair();
    return true;
}

std::wstring ini_document::get_string(const std::wstring& section, const std::wstring& key,
                                      const std::wstring& fallback, int32_t* found) const {
    const auto keys = sections_.find(section);
    const bool present = keys != sections_.end() && keys->second.count(key) != 0;
    if (found) *found = present ? 1 : 0;
    return present ? keys->second.at(key) : fallback;
}

int32_t ini_document::get_int(const std::wstring& section, const std::wstring& key, int32_t fallback,
                              int32_t* found) const {
    int32_t present = 0;
    const std::wstring value = get_string(section, key, L"", &present);
    if (found) *found = present;
    return present ? decimal_value(value) : fallback;
}

bool ini_document::set_string(const std::wstring& section, const std::wstring& key,
                              const std::wstring& value) {
    const bool writable = !key.empty() && key.front() != L'[' && key.find(L'=') == std::wstring::npos &&
                          section.find(L']') == std::wstring::npos && !breaks_the_text(section) &&
                          !breaks_the_text(key) && !breaks_the_text(value);
    if (!writable) {
        QEL_LOG_ERROR(L"ini_document::set_string() refused [%ls] %ls: the text form cannot hold it",
                      breaks_the_text(section) ? L"?" : section.c_str(),
                      breaks_the_text(key) ? L"?" : key.c_str());
        return false;
    }
    sections_[section][key] = value;
    return true;
}

bool ini_document::set_int(const std::wstring& section, const std::wstring& key, int32_t value) {
    return set_string(section, key, std::to_wstring(value));
}

std::wstring ini_document::to_text() const {
    std::wstring text;
    for (const auto& [section, keys] : sections_) {
        text += L"[" + section + L"]\r\n";
        for (const auto& [key, value] : keys) text += key + L"=" + value + L"\r\n";
    }
    return text;
}

int32_t decimal_value(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    // Modulo 2^32, so unsigned 32-bit user numbers written in full come back through a cast.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) value = value * 10u + (text[i] - L'0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace statebank

#include "statebank/ini_document.h"

#include <cwchar>

namespace statebank {

void ini_document::parse(const std::wstring& text) {
    sections_.clear();
    std::map<std::wstring, std::wstring>* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            current = &sections_[line.substr(1, line.size() - 2)];
            continue;
        }
        const size_t equals = line.find(L'=');
        if (current && equals != std::wstring::npos)
            (*current)[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

std::optional<std::wstring> ini_document::get(const std::wstring& section, const std::wstring& key) const {
    const auto found = sections_.find(section);
    if (found == sections_.end()) return std::nullopt;
    const auto value = found->second.find(key);
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

void ini_document::set(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    sections_[section][key] = value;
}

std::wstring ini_document::write_text() const {
    std::wstring text;
    for (const auto& [section, keys] : sections_) {
        text += L"[" + section + L"]\r\n";
        for (const auto& [key, value] : keys) text += key + L"=" + value + L"\r\n";
    }
    return text;
}

int32_t decimal_value(const std::wstring& text) {
    return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace statebank

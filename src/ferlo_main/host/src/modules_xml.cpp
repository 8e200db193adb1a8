#include "ferlo_host/modules_xml.h"

#include <algorithm>
#include <cwchar>

#include "framework/xml.h"
#include "interface/module_ids.h"

namespace ferlo {

namespace {

// A decimal conversion that gives 0 for text that does not start with a number.
int32_t decimal_or_zero(const std::wstring& text) {
    return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

bool read_modules_section(const std::wstring& path, const wchar_t* section, std::vector<module_entry>& out) {
    tinyxml_document_w document;
    if (!document.LoadFile(path.c_str()) || document.Error()) return false;
    tinyxml_element_w root(document.RootElement());
    if (!root) return false;
    tinyxml_element_w list = root.FirstChildElement(section);
    if (!list) return false;
    for (tinyxml_element_w elem = list.FirstChildElement(L"elem"); elem;
         elem = elem.NextSiblingElement(L"elem")) {
        if (elem.Attribute(L"enable") != L"1") continue;
        module_entry entry{elem.Attribute(L"name"), decimal_or_zero(elem.Attribute(L"can_mgr")),
                           elem.Attribute(L"load") == L"first_use"};
        if (!entry.name.empty()) out.push_back(std::move(entry));
    }
    return true;
}

std::wstring entry_file_name(const std::wstring& name) {
    const size_t slash = name.rfind(L'/');
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

std::wstring entry_module_id(const std::wstring& name) {
    return L"idll." + entry_file_name(name);
}

size_t components_before_first_paint(const std::vector<module_entry>& components) {
    const auto bridge = std::find_if(components.begin(), components.end(), [](const module_entry& entry) {
        return entry_file_name(entry.name) == qel::kx::module_files::svcbridge;
    });
    return static_cast<size_t>(bridge - components.begin());
}

}  // namespace ferlo

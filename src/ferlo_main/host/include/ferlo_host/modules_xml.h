#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferlo {

// One enabled entry of a section of modules.xml.
struct module_entry {
    std::wstring name;
    int32_t can_mgr = 0;
};

// Reads the entries of `section` ("component" or "plugins") of the modules list at `path`, in
// document order: "elem" children whose "enable" is exactly "1" and whose "name" is not empty.
// False when the file cannot be loaded or parsed, has no root element or lacks the section.
bool read_modules_section(const std::wstring& path, const wchar_t* section, std::vector<module_entry>& out);

}  // namespace ferlo

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferlo {

// One enabled entry of a section of modules.xml.
struct module_entry {
    std::wstring name;
    int32_t can_mgr = 0;
    // `load="first_use"`: a plug-in that shows nothing until it is asked for, loaded and
    // registered when a module first looks it up (dll_manager::find_module).
    bool on_first_use = false;
};

// Reads the entries of `section` ("component" or "plugins") of the modules list at `path`, in
// document order: "elem" children whose "enable" is exactly "1" and whose "name" is not empty.
// False when the file cannot be loaded or parsed, has no root element or lacks the section.
bool read_modules_section(const std::wstring& path, const wchar_t* section, std::vector<module_entry>& out);

// The part of an entry name after its last "/".
std::wstring entry_file_name(const std::wstring& name);

// The module id an entry's module answers to: "idll." and its file name.
std::wstring entry_module_id(const std::wstring& name);

// How many of the listed components, from the first, the login window needs before it shows:
// all up to the bridge (svcbridge.dll). Mapping and binding the bridge with the SDK and its
// libraries is most of what the program does beyond a bare window on the way to its first
// paint, and nothing the window shows needs it: the bridge and the components listed after it
// are loaded once the window is up, in list order (dll_manager::load_later_components).
size_t components_before_first_paint(const std::vector<module_entry>& components);

}  // namespace ferlo

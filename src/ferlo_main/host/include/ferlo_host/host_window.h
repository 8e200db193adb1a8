#pragma once

#include <cstdint>
#include <string>

namespace UiLib {
class CPaintManagerUI;
}

namespace ferlo {

// The main object's copy of a plug-in's tab description: it owns its texts.
struct main_tab_copy {
    int32_t style = 0;
    int32_t container = 0;
    std::wstring caption;
    std::wstring normal_image;
    std::wstring hot_image;
    std::wstring name;
    std::wstring layout_file;
    std::wstring module_id;
    void* panel_window = nullptr;
};

// What the host core needs of its main window: plug-ins get its paint manager and window
// object, and their tabs go to it.
class host_main_window {
public:
    virtual ~host_main_window() = default;
    virtual void add_main_tab(const main_tab_copy& tab) = 0;
    virtual UiLib::CPaintManagerUI* paint_manager() = 0;
    virtual void* window_object() = 0;
};

}  // namespace ferlo

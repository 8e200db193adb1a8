#pragma once

#include <cstdint>
#include <string>

namespace UiLib {
class CPaintManagerUI;
}

namespace ferlo {

// The main object's copy of a plug-in's tab description: it owns its texts.
struct main_tab_info {
    // 1: a button in the tab column; 2: no button, the column's height follows the buttons.
    int32_t show_kind = 0;
    // 5: a page in the inner page container; 7: in the outer one; 6: no page; others: ignored.
    int32_t page_kind = 0;
    std::wstring caption;
    std::wstring normal_image;
    std::wstring selected_image;
    std::wstring name;
    std::wstring layout_file;
    std::wstring module_id;
    void* window = nullptr;
};

// What the host core needs of its main window: plug-ins get its paint manager and window
// object, and their tabs go to it.
class host_main_window {
public:
    virtual ~host_main_window() = default;
    virtual void add_main_tab(const main_tab_info& tab) = 0;
    virtual UiLib::CPaintManagerUI* paint_manager() = 0;
    virtual void* window_object() = 0;
};

}  // namespace ferlo

#pragma once

namespace UiLib {
class CControlUI;
class CLabelUI;
class CPaintManagerUI;
}  // namespace UiLib

namespace qel::picview {

class CImageContainerUI;

// The controls of the viewer's skin that the image control drives (named as in the skin): found
// together in the window's tree and forgotten together when the window goes. Each is null when
// the skin has none of that name.
struct viewer_controls {
    UiLib::CLabelUI* lab_scale = nullptr;
    UiLib::CControlUI* layout_scale = nullptr;
    UiLib::CControlUI* btn_original_size = nullptr;
    UiLib::CControlUI* btn_sys_max = nullptr;
    UiLib::CControlUI* btn_sys_restore = nullptr;
    UiLib::CControlUI* btn_save = nullptr;
    UiLib::CControlUI* btn_right = nullptr;
    UiLib::CControlUI* layout_load_false = nullptr;
    UiLib::CControlUI* btn_load_false = nullptr;
    UiLib::CControlUI* btn_reload = nullptr;
    UiLib::CControlUI* layout_loading = nullptr;
    UiLib::CControlUI* btn_sys_close = nullptr;
    UiLib::CControlUI* btn_previous = nullptr;
    UiLib::CControlUI* btn_next = nullptr;
    CImageContainerUI* strip = nullptr;

    static viewer_controls find(const UiLib::CPaintManagerUI& manager);
};

}  // namespace qel::picview

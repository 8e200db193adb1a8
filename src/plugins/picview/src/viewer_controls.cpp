/*
 * Looks up the viewer's controls by their skin names in one pass and returns them as a plain set
 * of pointers. The set does not own the controls, so it must be looked up again once the window
 * has been rebuilt. The names must match the skin exactly, as a renamed control is simply not
 * found.
 */
#include "picview/viewer_controls.h"

#include <uilib/label.h>
#include <uilib/paint_manager.h>

#include "picview/image_container.h"

namespace qel::picview {

viewer_controls viewer_controls::find(const UiLib::CPaintManagerUI& manager) {
    viewer_controls found;
    // The cast gives null when the control under this name is of another class, so a caller has to
    // test the pointer before use; the same holds for the strip.
    found.lab_scale = dynamic_cast<UiLib::CLabelUI*>(manager.FindControl(L"lab_scale"));
    found.layout_scale = manager.FindControl(L"layout_scale");
    found.btn_original_size = manager.FindControl(L"btn_original_size");
    found.btn_sys_max = manager.FindControl(L"btnSysMax");
    found.btn_sys_restore = manager.FindControl(L"btnSysRestore");
    found.btn_save = manager.FindControl(L"btn_save");
    found.btn_right = manager.FindControl(L"btn_right");
    found.layout_load_false = manager.FindControl(L"layout_load_false");
    found.btn_load_false = manager.FindControl(L"btnLoadFalse");
    found.btn_reload = manager.FindControl(L"btnReLoad");
    found.layout_loading = manager.FindControl(L"layout_loading");
    found.btn_sys_close = manager.FindControl(L"btnSysClose");
    found.btn_previous = manager.FindControl(L"btnPrevious");
    found.btn_next = manager.FindControl(L"btnNext");
    found.strip = dynamic_cast<CImageContainerUI*>(manager.FindControl(L"image_browse"));
    return found;
}

}  // namespace qel::picview

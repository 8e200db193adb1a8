#pragma once

#include "uilib/control.h"
#include "uilib/paint_manager.h"
#include "uilib/virtual_window.h"

namespace qel::callpad {

// A control of one page of the phone window, looked up under the page's own root: a lookup
// through the window's manager walks every row of the call list on the way.
inline UiLib::CControlUI* page_control(const UiLib::IVirtualWindow& page, const wchar_t* name) {
    if (UiLib::CControlUI* root = page.GetRoot()) return root->FindControl(name);
    return page.GetPaintManager() ? page.GetPaintManager()->FindControl(name) : nullptr;
}

}  // namespace qel::callpad

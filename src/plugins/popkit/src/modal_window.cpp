#include "popkit/modal_window.h"

#include <uilib/window_impl_base.h>

namespace qel::popkit {

UiLib::UINT run_modal(UiLib::WindowImplBase& window, UiLib::HWND parent, const wchar_t* title, bool to_front) {
    constexpr UiLib::DWORD style = UiLib::WS_POPUP | UiLib::WS_CAPTION | UiLib::WS_SYSMENU |
                                   UiLib::WS_VISIBLE | UiLib::WS_CLIPCHILDREN | UiLib::WS_CLIPSIBLINGS;
    if (!window.Create(parent, title, style, 0)) return 0;
    window.CenterWindow();
    if (to_front) window.ShowWindow(true, true);
    return window.ShowModal();
}

}  // namespace qel::popkit

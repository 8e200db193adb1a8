#include "setting/setting_page.h"

#include <uilib/control.h>

namespace qel::setting {

UiLib::CControlUI* setting_page::find(const wchar_t* name) const {
    return GetRoot() ? GetRoot()->FindControl(name) : nullptr;
}

UiLib::HWND setting_page::window_handle() const {
    return GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr;
}

std::wstring sender_name(const UiLib::TNotifyUI& msg) {
    return msg.pSender ? std::wstring(msg.pSender->GetName().GetData()) : std::wstring();
}

}  // namespace qel::setting

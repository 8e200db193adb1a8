#include "homeview/command_base.h"

#include <cwchar>

#include "homeview/command_button.h"
#include "homeview/plugin_services.h"

namespace qel::homeview {

std::wstring ui_manager_folder() {
    kx::imain* host = services().host;
    const wchar_t* data = host ? host->get_path(kx::path_data) : nullptr;
    return std::wstring(data ? data : L"") + L"ui_manager/";
}

UiLib::CDuiString command_base::GetSkinFile() {
    return UiLib::CDuiString(ui_manager_folder() + skin_name());
}

UiLib::CControlUI* command_base::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"CommandLayout") == 0) return new CCommandLayoutUI(this);
    if (std::wcscmp(name, L"CommandButton") == 0) return new CCommandButtonUI;
    return nullptr;
}

void command_base::set_target(int32_t param, const wchar_t* id) {
    param_ = param;
    id_ = id ? id : L"";
}

void command_department::InitWindow() {
    UiLib::CControlUI* root = GetRoot();
    layout_ = root ? dynamic_cast<UiLib::CTileLayoutUI*>(root->FindControl(L"cmd_layout_dep")) : nullptr;
    im_button_ = root ? root->FindControl(L"cmd_btn_im") : nullptr;
}

void command_department::show_im_button(bool show) {
    if (im_button_) im_button_->SetVisible(show);
    if (layout_) layout_->SetColumns(show ? layout_->GetCount() : layout_->GetCount() - 1);
}

}  // namespace qel::homeview

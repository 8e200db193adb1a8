#include "ferlo_host/dlg_register.h"

#include "ferlo_host/login_page_tools.h"
#include "interface/event_ids.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"

namespace ferlo {

namespace ev = qel::kx::events;

void dlg_register::init() {
    dlg_register_base::init();
    edit_name_ = find(L"edit_name");
    lbl_name_icon_ = find(L"lbl_name_icon");
    lbl_name_err_ = find(L"lbl_name_err");
    if (edit_pwd_) edit_pwd_->SetTipValue(login_text(L"register_pwd_tipvalue").c_str());
    register_events({ev::EVT_SEND_CODE_FOR_REG_SUCCESS, ev::EVT_SEND_CODE_FOR_REG_FAILED,
                     ev::EVT_CHECK_CODE_FOR_REG_SUCCESS, ev::EVT_CHECK_CODE_FOR_REG_FAILED,
                     ev::EVT_SET_PWD_FOR_REG_SUCCESS, ev::EVT_SET_PWD_FOR_REG_FAILED});
    focus(find(L"edit_mobile"));
}

void dlg_register::on_return_key() {
    if (on_code_step()) {
        return_on_code_step();
    } else if (btn_set_ && btn_set_->IsEnabled()) {
        set_password();
    } else if (GetPaintManager()) {
        if (edit_name_) GetPaintManager()->SendNotify(edit_name_, L"killfocus");
        if (edit_pwd_) GetPaintManager()->SendNotify(edit_pwd_, L"killfocus");
    }
}

}  // namespace ferlo

#include "ferlo_host/dlg_forgot_pwd.h"

#include "ferlo_host/login_page_tools.h"
#include "interface/event_ids.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"

namespace ferlo {

namespace ev = qel::kx::events;

void dlg_forgot_pwd::init() {
    dlg_register_base::init();
    if (edit_pwd_) edit_pwd_->SetTipValue(login_text(L"set_pwd_tipvalue").c_str());
    register_events({ev::EVT_SEND_CODE_FOR_RESET_PWD_SUCCESS, ev::EVT_SEND_CODE_FOR_RESET_PWD_FAILED,
                     ev::EVT_CHECK_CODE_FOR_RESET_PWD_SUCCESS, ev::EVT_CHECK_CODE_FOR_RESET_PWD_FAILED,
                     ev::EVT_RESET_PWD_SUCCESS, ev::EVT_RESET_PWD_FAILED});
    focus(find(L"edit_mobile"));
}

void dlg_forgot_pwd::on_return_key() {
    if (on_code_step()) {
        return_on_code_step();
    } else if (btn_set_ && btn_set_->IsEnabled()) {
        set_password();
    } else if (edit_pwd_ && GetPaintManager()) {
        GetPaintManager()->SendNotify(edit_pwd_, L"killfocus");
    }
}

}  // namespace ferlo

#include "popkit/depart_choose_user_dlg.h"

#include <uilib/button.h>

namespace qel::popkit {

void DepartChooseUserDlg::set_department(const wchar_t* depart_id) {
    depart_id_ = depart_id ? depart_id : L"";
}

void DepartChooseUserDlg::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    if (depart_id_.empty()) return;
    UiLib::CControlUI* option = find(L"opt_ent");
    if (option) option->SetVisible(true);
    init_depart(depart_id_);
    depart_only_ = true;
    if (auto* ent_option = dynamic_cast<UiLib::COptionUI*>(option)) ent_option->Selected(true);
}

}  // namespace qel::popkit

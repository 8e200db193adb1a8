/*
 * Opens the user picker on one department: with an id set before the window is built, that
 * department is loaded and the enterprise option selected.
 */
#include "popkit/depart_choose_user_dlg.h"

namespace qel::popkit {

void DepartChooseUserDlg::set_department(const wchar_t* depart_id) {
    depart_id_ = depart_id ? depart_id : L"";
}

void DepartChooseUserDlg::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    if (depart_id_.empty()) return;
    show_option(L"opt_ent", true);
    init_depart(depart_id_);
    depart_only_ = true;
    select_option(L"opt_ent");
}

}  // namespace qel::popkit

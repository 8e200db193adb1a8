#include "popkit/dlg_choose_user.h"

namespace qel::popkit {

void dlg_choose_user::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    if (source_mask_ & kSourceEnt) {
        show_option(L"opt_ent", true);
        if (all_ents_) {
            init_all_ents();
        } else if (!ent_list_.empty()) {
            for (uint32_t id : ent_list_) init_ent(id);
        } else if (ent_id_ != 0) {
            init_ent(ent_id_);
        }
    }
    if (source_mask_ & kSourceRecent) {
        show_option(L"opt_recent", true);
        init_recent();
    }
    if ((source_mask_ & kSourceTribe) && !tribe_entries_) show_option(L"opt_tribe", false);
    if (source_mask_ & kSourceBuddy) {
        show_option(L"opt_buddy", true);
        init_buddies();
    }
    if (!ent_list_.empty() || !all_ents_) {
        if (source_mask_ & kSourceEnt) select_option(L"opt_ent");
        return;
    }
    const std::pair<int32_t, const wchar_t*> order[] = {
        {kSourceRecent, L"opt_recent"}, {kSourceEnt, L"opt_ent"}, {kSourceBuddy, L"opt_buddy"}};
    for (const auto& [bit, option] : order) {
        if (source_mask_ & bit) {
            select_option(option);
            return;
        }
    }
}

void SingleChooseUserDlg::set_user(const wchar_t* user_id) {
    user_id_ = user_id ? user_id : L"";
}

void SingleChooseUserDlg::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    if (user_id_.empty()) return;
    show_option(L"opt_tribe", true);
    add_single_user(static_cast<int32_t>(wcstol(user_id_.c_str(), nullptr, 10)));
    select_option(L"opt_tribe");
}

}  // namespace qel::popkit

#include "popkit/dlg_choose_user.h"

#include <uilib/button.h>

namespace qel::popkit {

namespace {

void show(UiLib::CControlUI* option, bool visible) {
    if (option) option->SetVisible(visible);
}

void select(UiLib::CControlUI* option) {
    if (auto* choice = dynamic_cast<UiLib::COptionUI*>(option)) choice->Selected(true);
}

}  // namespace

void dlg_choose_user::DoInitVirtualWnd() {
    ChooseUserDlgBase::DoInitVirtualWnd();
    UiLib::CControlUI* recent = find(L"opt_recent");
    UiLib::CControlUI* ent = find(L"opt_ent");
    UiLib::CControlUI* buddy = find(L"opt_buddy");
    if (source_mask_ & kSourceEnt) {
        show(ent, true);
        if (all_ents_) {
            init_all_ents();
        } else if (!ent_list_.empty()) {
            for (uint32_t id : ent_list_) init_ent(id);
        } else if (ent_id_ != 0) {
            init_ent(ent_id_);
        }
    }
    if (source_mask_ & kSourceRecent) {
        show(recent, true);
        init_recent();
    }
    if ((source_mask_ & kSourceTribe) && !tribe_entries_) show(find(L"opt_tribe"), false);
    if (source_mask_ & kSourceBuddy) {
        show(buddy, true);
        init_buddies();
    }
    if (!ent_list_.empty() || !all_ents_) {
        if (source_mask_ & kSourceEnt) select(ent);
        return;
    }
    const std::pair<int32_t, UiLib::CControlUI*> order[] = {
        {kSourceRecent, recent}, {kSourceEnt, ent}, {kSourceBuddy, buddy}};
    for (const auto& [bit, option] : order) {
        if (source_mask_ & bit) {
            select(option);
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
    UiLib::CControlUI* tribe = find(L"opt_tribe");
    show(tribe, true);
    add_single_user(static_cast<int32_t>(wcstol(user_id_.c_str(), nullptr, 10)));
    select(tribe);
}

}  // namespace qel::popkit

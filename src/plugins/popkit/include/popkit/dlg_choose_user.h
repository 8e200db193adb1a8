#pragma once

#include "popkit/choose_user_base.h"

namespace qel::popkit {

// The generic picker: the recent, enterprise and friend sources its tabs name (it never offers
// groups), the enterprise tab on the caller's enterprises or all of them.
class dlg_choose_user : public ChooseUserDlgBase {
public:
    void DoInitVirtualWnd() override;
};

// The picker of one user's entries, shown in the group tree.
class SingleChooseUserDlg : public ChooseUserDlgBase {
public:
    void set_user(const wchar_t* user_id) override;
    void DoInitVirtualWnd() override;

private:
    std::wstring user_id_;
};

// The picker of a link's receivers: enterprises, and with all enterprises offered also recent
// chats, groups (three folders: department, own and joined groups) and friends. A group stands
// once, under the first folder that lists it.
class ShareLinkChooseUserDlg : public ChooseUserDlgBase {
public:
    void DoInitVirtualWnd() override;
    // Whether group rows may be ticked as entries (off unless set).
    void set_tribe_entries(bool on) { tribe_entries_ = on; }

private:
    void fill_group_tree();
};

}  // namespace qel::popkit

#pragma once

#include <uilib/event_center.h>

#include "popkit/choose_user_base.h"

namespace qel::pub {
class IImGroup;
}  // namespace qel::pub

namespace qel::popkit {

// The picker of one group's members: the members of the cached group at once when its member list
// is complete; otherwise a loading page while the bridge fetches the group or its members, and a
// failure page with a reload button. Only "btn_reload" of the clicks is its own.
class TribeChooseUserDlg : public ChooseUserDlgBase {
public:
    // Pages of "tab_tribe_status".
    enum status : int { status_tree = 0, status_loading = 1, status_failed = 2 };

    TribeChooseUserDlg();
    ~TribeChooseUserDlg() override;

    const MessageMap* GetMessageMap() const override;
    void set_tribe(int32_t tribe_id) override;
    search_scope scope() const override { return {true, std::wstring(), tribe_id_}; }
    void DoInitVirtualWnd() override;

private:
    void OnTribeClick(UiLib::TNotifyUI& msg);
    void on_group_info(UiLib::EventArgs& args);
    void on_group_members(UiLib::EventArgs& args);
    void fill_tree();
    void show_status(int page);
    // The bridge's group facade, asked per call (the caller releases it); `refusal` logged without.
    pub::IImGroup* group_facade(const wchar_t* refusal);

    uint32_t tribe_id_ = 0;
    UiLib::EventHandler on_info_;
    UiLib::EventHandler on_members_;
};

}  // namespace qel::popkit

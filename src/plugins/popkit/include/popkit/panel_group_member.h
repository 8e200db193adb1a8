#pragma once

#include <cstdint>
#include <uilib/devector.h>
#include <uilib/menu_keeper.h>
#include <vector>

#include <memory>
#include <uilib/list.h>

#include "popkit/group_info_pages.h"
#include "popkit/listitem_group_member.h"

namespace qel::popkit {

// The group card's members body (ordinary and internal groups): the member count, the member
// list by role, adding members through the picker and a context menu per member. The list is
// built from the bridge's member events, not at creation; its members are the list's rows as
// data, only those in view have a row control.
class panel_group_member : public group_page_base, public UiLib::IMenuEventCallback, public UiLib::IListRowSource {
public:
    explicit panel_group_member(dlg_info_group& card);
    ~panel_group_member() override;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_group_member.xml"; }
    const MessageMap* GetMessageMap() const override;

    void UpdateMemberList();
    void DoAddMember();
    void ChooseNewMembers();
    void ShowForbidLimit();
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    UiLib::CListUI* list() const { return list_; }
    // The members in the list's order.
    const UiLib::Devector<member_row>& rows() const { return rows_; }

    int GetRowCount() override { return static_cast<int>(rows_.size()); }
    int GetRowHeight(int) override;
    int GetUniformRowHeight() override { return listitem_group_member::row_height; }
    UiLib::CControlUI* CreateRow(int) override { return new listitem_group_member; }
    void BindRow(UiLib::CControlUI* row, int index) override;
    const std::vector<uint32_t>& invitations() const { return invitations_; }
    UiLib::CMenuWnd* open_menu() const { return menu_keeper_.GetOpenMenu(); }

private:
    void init_controls() override;
    void OnClick(UiLib::TNotifyUI& msg);
    void OnMenu(UiLib::TNotifyUI& msg);
    void on_face_changed(UiLib::EventArgs& args);
    void on_members_changed(UiLib::EventArgs& args);
    void on_group_changed(UiLib::EventArgs& args);
    void on_members(UiLib::EventArgs& args);
    void on_groups_loaded(UiLib::EventArgs& args);
    void on_invited(UiLib::EventArgs& args);
    void on_manager_refused(UiLib::EventArgs& args);
    const member_row* current_row() const;
    // One member's role changed: its row alone moves to its new place, behind the rows equal to
    // it. False when the list must be built again (the viewer's own role, a member the list lacks).
    bool move_member(uint32_t user);
    void toast(const std::wstring& text, UiLib::UINT duration) const;

    UiLib::CListUI* list_ = nullptr;
    std::weak_ptr<void> list_alive_;  // the list may go before the page, or after it
    // A member's row moved to its new place shifts the rows between the two places only.
    UiLib::Devector<member_row> rows_;
    uint32_t group_id_ = 0;
    int32_t viewer_role_ = 0;
    bool add_waits_for_members_ = false;
    std::vector<uint32_t> invitations_;
    // Last: its open row menu stops calling the page before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::popkit

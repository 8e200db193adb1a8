#pragma once

#include <cstdint>
#include <uilib/menu.h>
#include <vector>

#include "popkit/group_info_pages.h"

namespace UiLib {
class CListUI;
}  // namespace UiLib

namespace qel::popkit {

class listitem_group_member;

// The group card's members body (ordinary and internal groups): the member count, the member
// list by role, adding members through the picker and a context menu per member. The list is
// built from the bridge's member events, not at creation.
class panel_group_member : public group_page_base, public UiLib::IMenuEventCallback {
public:
    explicit panel_group_member(dlg_info_group& card);
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_group_member.xml"; }
    const MessageMap* GetMessageMap() const override;

    void UpdateMemberList();
    void DoAddMember();
    void ChooseNewMembers();
    void ShowForbidLimit();
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    UiLib::CListUI* list() const { return list_; }
    const std::vector<uint32_t>& invitations() const { return invitations_; }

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
    listitem_group_member* current_row() const;
    void toast(const std::wstring& text, UiLib::UINT duration) const;

    UiLib::CListUI* list_ = nullptr;
    bool add_waits_for_members_ = false;
    std::vector<uint32_t> invitations_;
};

}  // namespace qel::popkit

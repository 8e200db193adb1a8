#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <uilib/list.h>
#include <uilib/menu_keeper.h>

#include "talkpane/centre_handlers.h"
#include "talkpane/member_order.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/panel_single_right.h"

namespace UiLib {
class CButtonUI;
class CLabelUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::glb {
class itribe_member_info;
}

namespace qel::talkpane {

// One member row of the group member list: role icon, head image with presence, name.
class listitem_user_group : public UiLib::CListContainerElementUI {
public:
    listitem_user_group(glb::itribe_member_info& member, int32_t chat_type, std::wstring display_name);
    ~listitem_user_group() override;

    void DoEvent(UiLib::TEventUI& event) override;

    void SetRoleIcon(int32_t role);
    void SetHeadImage(const std::wstring& path);
    void UpdatePresence();
    void Refresh();
    // Shows a mute mark in place of the role icon (roles 0 and 1).
    void SetForbidIcon(int32_t role);

    uint32_t member_id() const;
    int32_t role() const;
    const std::wstring& display_name() const { return display_name_; }
    void set_member(glb::itribe_member_info& member, std::wstring display_name);
    bool shown_online() const;
    // What the list's order needs of the row.
    member_row_facts facts() const;

    // Runs on a double click (opens the chat with the member).
    std::function<void(listitem_user_group&)> on_double_click;

private:
    UiLib::CLabelUI* role_ = nullptr;
    UiLib::CLabelUI* head_ = nullptr;
    UiLib::CLabelUI* name_ = nullptr;
    held_interface<glb::itribe_member_info> member_;
    int32_t chat_type_;
    std::wstring display_name_;
    member_name_key name_key_;  // of display_name_
    int32_t presence_ = 4;
};

// The right-hand panel of a group conversation: the member list with its count, kept current
// from the plug-in's events, and the member menu (chat, mention, card, friend, mute).
class panel_tribe_right : public panel_base_right, public UiLib::IMenuEventCallback {
public:
    static constexpr UiLib::UINT kRebuildTimer = 1021;

    explicit panel_tribe_right(std::wstring group_id) : group_id_(std::move(group_id)) {}
    ~panel_tribe_right() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void OnInit() override;

    void Rebuild(bool deferrable);
    void UpdateHeader();
    void UpdateForbidIcons();
    void UpdateTabPage();

    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    // The row the menu works on (the list's selection).
    listitem_user_group* selected_row() const;
    UiLib::CListUI* list() const { return list_; }
    // The rebuild timer is waiting (a presence change in a cut list).
    bool rebuild_pending() const { return rebuild_timer_set_; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnMenu(UiLib::TNotifyUI& msg);
    void OnTimer(UiLib::TNotifyUI& msg);
    void CheckPermission();
    void RefreshMember(uint32_t user_id);
    void on_presence(UiLib::EventArgs& args);
    void fetch_members();
    listitem_user_group* row_of(uint32_t user_id) const;
    bool list_cut() const;
    uint32_t group_number() const;

    std::wstring group_id_;
    UiLib::CTabLayoutUI* tab_content_ = nullptr;
    UiLib::CButtonUI* header_ = nullptr;
    UiLib::CListUI* list_ = nullptr;
    uint32_t member_count_ = 0;
    int32_t limit_ = 0;
    bool rebuild_timer_set_ = false;
    centre_handlers handlers_;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::talkpane

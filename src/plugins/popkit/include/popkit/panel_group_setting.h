#pragma once

#include <cstdint>
#include <string>

#include "popkit/group_info_pages.h"

namespace UiLib {
class COptionUI;
}  // namespace UiLib

namespace qel::popkit {

class CGroupForbidListUI;

// The group card's settings body: leave or dissolve, who may join, the public attribute, member
// invitations, join and leave notices, the message reminder, the whole-group mute and the black
// and white lists. Options the page selects itself send nothing; the user's changes send one
// request each, and the page redraws from the group cache when the results arrive.
class panel_group_setting : public group_page_base {
public:
    explicit panel_group_setting(dlg_info_group& card);
    ~panel_group_setting() override;
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\panel_group_setting.xml"; }
    const MessageMap* GetMessageMap() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void on_event2(UiLib::EventArgs& args) override;

    void InitGroupAuth();
    void InitGroupAttribute();
    void InitInvitation();
    void InitMessageSetting();
    void InitGroupNotify();
    void InitForbidAll();
    void InitBlackList();
    void InitWhiteList();
    void UpdateChatPermissionLayout();
    void DoAddBlackList();
    void DoAddWhiteList();
    void DoCancelForbid();
    void DoCancelTalk();
    void DoExitGroup();
    void DoRemoveGroup();

private:
    // Which list an operation works on: black (muted members) or white (members who may talk
    // while the whole group is muted).
    enum class which { black, white };

    void init_controls() override;
    void RegisterEvents();
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    bool OnForbidAllButtonUp(UiLib::TEventUI& event);
    void OnEventRoleChanged();
    void show_manager_sections(bool shown, bool with_lists);
    void ask_group_settings() const;
    void fill_list(which list);
    void add_to_list(which list);
    void cancel_from_list(which list);
    void on_list_changed(UiLib::EventArgs& args, which list);
    void on_list_failed(UiLib::EventArgs& args);
    void on_members(UiLib::EventArgs& args);
    // Selects `option` as the page's own doing: its notification sends nothing.
    void select_quietly(const wchar_t* name, bool selected, bool& suppress);
    UiLib::COptionUI* option(const wchar_t* name) const;
    void show(const wchar_t* name, bool shown) const;
    void toast(const std::wstring& text) const;

    bool quiet_auth_ = false, quiet_message_ = false, quiet_attribute_ = false, quiet_invitation_ = false;
    bool black_waits_ = false, white_waits_ = false;
    UiLib::EventHandler role_changed_, members_removed_;
};

}  // namespace qel::popkit

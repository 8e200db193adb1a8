#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <uilib/event_center.h>
#include <uilib/menu_keeper.h>
#include <vector>

#include "talkpane/panel_base.h"

namespace UiLib {
class CButtonUI;
class CCefBrowserUI;
class CLabelUI;
class COptionUI;
}  // namespace UiLib

namespace qel::talkpane {

// The toolbar above the conversation: tab options, the unread badge of the chat tab, the
// meeting and app menus that open enterprise pages with the conversation's people.
class panel_base_toolbar_top : public panel_base, public UiLib::IMenuEventCallback {
public:
    panel_base_toolbar_top(int32_t chat_type, std::wstring session_id);
    ~panel_base_toolbar_top() override;

    const MessageMap* GetMessageMap() const override;
    void OnInit() override;

    // Set by the frame whenever its session record changes.
    void set_session(int32_t chat_type, const std::wstring& session_id);
    int32_t chat_type() const { return chat_type_; }
    const std::wstring& session_id() const { return session_id_; }

    // 0 chat, 1 history, 2 files, 3 shared space (tribe chats only).
    virtual void SelectTab(int index);

    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    // Opens the meeting, task or approval page of a menu item; in a tribe whose member list is
    // incomplete a deferrable command waits for it.
    void DoMenuClick(const std::wstring& name, bool deferrable);
    const std::vector<std::wstring>& pending_menu_commands() const { return pending_menu_commands_; }
    int unread_total() const { return unread_total_; }

protected:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void open_menu(const wchar_t* skin, UiLib::CControlUI* button);
    // Runs `work` after the current handler returned, unless the toolbar is gone by then.
    void post_later(std::function<void()> work);
    // The group number of a tribe chat, 0 otherwise.
    uint32_t group_number() const;

private:
    void OnEventUnreadChanged(UiLib::EventArgs& args);
    void OnEventGetGroupMembers(UiLib::EventArgs& args);
    void UpdateUnreadBadge();
    void ClientCall(UiLib::CCefBrowserUI* control);
    void do_audio_meeting();

    int32_t chat_type_;
    std::wstring session_id_;
    UiLib::COptionUI* opt_chat_ = nullptr;
    UiLib::CLabelUI* opt_chat_count_ = nullptr;
    UiLib::COptionUI* opt_message_ = nullptr;
    UiLib::COptionUI* opt_file_ = nullptr;
    UiLib::COptionUI* opt_shared_ = nullptr;
    UiLib::COptionUI* opt_photo_ = nullptr;
    UiLib::COptionUI* opt_todo_ = nullptr;
    UiLib::COptionUI* opt_vote_ = nullptr;
    UiLib::CButtonUI* btn_meeting_ = nullptr;
    UiLib::CButtonUI* btn_app_ = nullptr;
    int unread_total_ = 0;
    std::vector<std::wstring> pending_menu_commands_;
    UiLib::EventHandler on_unread_;
    UiLib::EventHandler on_group_members_;
    bool registered_ = false;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

class panel_single_toolbar_top : public panel_base_toolbar_top {
public:
    using panel_base_toolbar_top::panel_base_toolbar_top;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void DoCreateTribe();
};

class panel_device_toolbar_top : public panel_base_toolbar_top {
public:
    using panel_base_toolbar_top::panel_base_toolbar_top;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
};

class panel_tribe_toolbar_top : public panel_base_toolbar_top {
public:
    using panel_base_toolbar_top::panel_base_toolbar_top;
    ~panel_tribe_toolbar_top() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void OnInit() override;

    // Re-evaluates the add-members button (the frame calls it when the group or the role changes).
    void UpdateAddButton();
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

    bool add_member_pending() const { return add_member_pending_ != 0; }
    const std::list<uint32_t>& add_member_requests() const { return add_member_requests_; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void DoAddMember();
    void ShowAddDenied();
    void DoQuitTribe();
    void OnEventInviteResult(UiLib::EventArgs& args);
    void OnEventGroupMembers(UiLib::EventArgs& args);

    UiLib::CButtonUI* btn_add_ = nullptr;
    uint8_t add_member_pending_ = 0;
    std::list<uint32_t> add_member_requests_;
    UiLib::EventHandler on_invite_result_;
    UiLib::EventHandler on_members_;
    bool tribe_registered_ = false;
};

// The toolbar of a chat type (0 single, 3 tribe, 4 device); null for other types.
std::shared_ptr<panel_base_toolbar_top> make_toolbar_top(int32_t chat_type, const std::wstring& session_id);

}  // namespace qel::talkpane

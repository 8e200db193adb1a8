#pragma once

#include <string>
#include <uilib/menu_keeper.h>

#include "talkpane/centre_handlers.h"
#include "talkpane/panel_base.h"

namespace UiLib {
class CButtonUI;
class CLabelUI;
class CTabLayoutUI;
class CVerticalLayoutUI;
}  // namespace UiLib

namespace qel::talkpane {

// The base of the right-hand panels of a conversation.
class panel_base_right : public panel_base {
public:
    const MessageMap* GetMessageMap() const override;
};

// The right-hand panel of a one-to-one chat: the peer's head image, name, phone numbers and
// e-mail addresses, a menu per entry and the add-friend button.
class panel_single_right : public panel_base_right, public UiLib::IMenuEventCallback {
public:
    explicit panel_single_right(std::wstring peer_id) : peer_id_(std::move(peer_id)) {}
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void OnInit() override;

    // Refills the panel from the global data.
    void ReloadUserInfo();
    void UpdateAddFriendButton();

    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;
    // The row whose menu is open (a row click sets it).
    void set_menu_row(UiLib::CControlUI* row) { menu_row_ = row; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void add_row(const wchar_t* name, const std::wstring& text, const std::wstring& tooltip,
                 const wchar_t* image);

    std::wstring peer_id_;
    UiLib::CLabelUI* head_ = nullptr;
    UiLib::CLabelUI* name_ = nullptr;
    UiLib::CButtonUI* btn_add_friend_ = nullptr;
    UiLib::CVerticalLayoutUI* layout_infos_ = nullptr;
    UiLib::CTabLayoutUI* tab_layout_info_ = nullptr;
    UiLib::CControlUI* menu_row_ = nullptr;
    centre_handlers handlers_;
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::talkpane

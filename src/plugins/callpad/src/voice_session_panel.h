#pragma once

#include <memory>
#include <string>
#include <vector>

#include "phone_panels.h"
#include "uilib/dialog_builder.h"
#include "uilib/menu_keeper.h"
#include "uilib/tile_layout.h"
#include "uilib/virtual_window.h"

namespace UiLib {
class CTabLayoutUI;
class CContainerUI;
}  // namespace UiLib

namespace qel::callpad {

class callpad_plugin;
class tilelayout_item;

// Page 1 of the page panel: one tile per party of the voice calls (at most three), the status or
// running time, the call buttons of the situation (1 ringing in, 2 one call, 3 several), the
// microphone and speaker mute, and the add buttons.
class voice_session_panel : public UiLib::IVirtualWindow,
                            public UiLib::IDialogBuilderCallback,
                            public UiLib::IMenuEventCallback,
                            public voice_page_view {
public:
    static constexpr size_t max_tiles = 3;

    explicit voice_session_panel(callpad_plugin& plugin) : plugin_(plugin) {}
    ~voice_session_panel() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/voice_session_panel.xml"; }
    void DoInitVirtualWnd() override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;

    void add_or_update_tile(const call_party& party) override;
    void set_tile_state(const std::wstring& number, int state) override;
    void set_status_text(const std::wstring& text) override;
    void select_button_page(int page) override;
    void show_add_buttons(bool show) override;
    void set_duration_text(const std::wstring& text) override;
    void mute_speaker();
    // The speaker volume pop-up under the speaker button.
    void show_volume_slider();

    // The add menu and a tile's menu.
    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;
    void popup_menu(const wchar_t* skin, UiLib::POINT client_point);
    void set_menu_tile(tilelayout_item* tile) { menu_tile_ = tile; }
    UiLib::CMenuWnd* open_menu() const { return menu_keeper_.GetOpenMenu(); }

    const std::vector<tilelayout_item*>& tiles() const { return tiles_; }
    std::wstring duration_text() const;

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_button_hot(UiLib::TNotifyUI& msg);
    void on_tile_click(UiLib::TNotifyUI& msg);
    void add_people();
    void show_info_card();
    UiLib::HWND owner() const;
    call_party party_of(const tilelayout_item& tile) const;
    void hang_up_number(const std::wstring& number);
    void swap(const wchar_t* hide, const wchar_t* show);
    void fit_tile_layout();
    UiLib::CControlUI* control(const wchar_t* name) const;

    callpad_plugin& plugin_;
    std::wstring status_text_;
    UiLib::CTabLayoutUI* buttons_ = nullptr;
    UiLib::CTileLayoutUI* tile_layout_ = nullptr;
    std::vector<tilelayout_item*> tiles_;
    tilelayout_item* menu_tile_ = nullptr;
    // Expires with the page: a volume pop-up still open then mutes nothing here.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

}  // namespace qel::callpad

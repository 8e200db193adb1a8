#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/menu_keeper.h>

#include "talkpane/panel_base.h"

namespace UiLib {
class CButtonUI;
class COptionUI;
}  // namespace UiLib

namespace qel::talkpane {

// The toolbar between the conversation view and the input box: screen capture with its small
// menu and the emoticon option; by chat type the window shake or the mention button.
class panel_base_toolbar_mid : public panel_base, public UiLib::IMenuEventCallback {
public:
    explicit panel_base_toolbar_mid(int32_t chat_type) : chat_type_(chat_type) {}
    ~panel_base_toolbar_mid() override;
    const MessageMap* GetMessageMap() const override;
    void OnInit() override;

    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;
    void OnMenuItemCheckedChange(UiLib::LPCTSTR name, bool checked) override;

    int32_t chat_type() const { return chat_type_; }

protected:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    static void start_capture();

private:
    int32_t chat_type_;
    UiLib::CButtonUI* btn_capture_ = nullptr;
    UiLib::CButtonUI* btn_capture_menu_ = nullptr;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

class panel_single_toolbar_mid : public panel_base_toolbar_mid {
public:
    // The shake lock's timer id on the panel's root control.
    static constexpr UiLib::UINT kShakeLockTimer = 1031;

    using panel_base_toolbar_mid::panel_base_toolbar_mid;
    ~panel_single_toolbar_mid() override;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void OnInit() override;

    // How long a sent shake locks the next one (10 s).
    void set_shake_lock_ms(UiLib::UINT ms) { shake_lock_ms_ = ms; }
    bool shake_locked() const { return shake_lock_ != 0; }
    // The receipt option ("optSign"): the frame reads and clears it when it sends.
    UiLib::COptionUI* receipt_option() const { return opt_sign_; }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    void OnTimer(UiLib::TNotifyUI& msg);
    void DoShake();
    void release_lock();

    UiLib::COptionUI* opt_sign_ = nullptr;
    // The panel's own toolkit timer, killed when it fires and with the panel: no callback can
    // run after the panel is gone.
    UiLib::UINT shake_lock_ = 0;
    UiLib::UINT shake_lock_ms_ = 10000;
};

class panel_tribe_toolbar_mid : public panel_base_toolbar_mid {
public:
    using panel_base_toolbar_mid::panel_base_toolbar_mid;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void OnInit() override;

    // Face, capture, file and mention controls together, as the user's right to talk changes.
    void SetInputEnabled(bool enabled);

private:
    void OnClick(UiLib::TNotifyUI& msg);

    UiLib::COptionUI* opt_face_ = nullptr;
    UiLib::CButtonUI* btn_capture_ = nullptr;
    UiLib::CButtonUI* btn_capture_menu_ = nullptr;
    UiLib::CButtonUI* btn_file_ = nullptr;
    UiLib::CButtonUI* btn_at_ = nullptr;
};

class panel_device_toolbar_mid : public panel_base_toolbar_mid {
public:
    using panel_base_toolbar_mid::panel_base_toolbar_mid;
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
};

// The toolbar of a chat type (0 single, 3 tribe, 4 device); null for other types.
std::shared_ptr<panel_base_toolbar_mid> make_toolbar_mid(int32_t chat_type);

}  // namespace qel::talkpane

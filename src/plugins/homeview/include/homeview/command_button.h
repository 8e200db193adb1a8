#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <uilib/container.h>
#include <uilib/event_center.h>
#include <uilib/menu.h>
#include <uilib/tile_layout.h>
#include <unordered_map>
#include <vector>

namespace UiLib {
class CButtonUI;
class CLabelUI;
class CCefBrowserUI;
}  // namespace UiLib

namespace qel::callpad {
class icallpad;
}

namespace qel::homeview {

class command_base;

// The djb2 hash of a command name over its wide characters, in 32-bit arithmetic: the tag that
// binds a button or menu item to its command.
uint32_t command_hash(const std::wstring& name);

// The row of command buttons of a command skin ("CommandLayout"): one column per button; the
// buttons find their command target through it.
class CCommandLayoutUI : public UiLib::CTileLayoutUI {
public:
    explicit CCommandLayoutUI(command_base* owner) : owner_(owner) {}
    UiLib::LPCTSTR GetClass() const override;
    void DoInit() override;
    command_base* owner() const { return owner_; }

private:
    command_base* owner_;
};

// A large command button of a summary page ("CommandButton"): an image that plays its strips on
// hover, a caption below, and the command of its "command" attribute run on a click. Its menus
// hold only its life token (a menu may outlive the button when the page goes while it is open).
class CCommandButtonUI : public UiLib::CVerticalLayoutUI {
public:
    CCommandButtonUI();
    ~CCommandButtonUI() override;

    UiLib::LPCTSTR GetClass() const override;
    void SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) override;
    void DoInit() override;

    // Runs the command whose hash is the sender's tag with the sender's user data; other tags
    // are ignored.
    void dispatch(UiLib::CControlUI* sender);

    UiLib::CButtonUI* inner() const { return inner_; }
    // The page's command target, through the nearest CCommandLayoutUI; null outside one.
    command_base* target() const;
    // Web openings waiting for the member list of the page's tribe.
    size_t deferred_count() const { return deferred_.size(); }

private:
    struct OpenBrowserInfo {
        std::wstring url;
        uint8_t add_member = 0;
        int32_t open_kind = 0;
    };
    using command = std::function<void(UiLib::CControlUI* sender, const std::wstring& param)>;

    void register_commands();
    void set_strip(const std::wstring& file, bool enter);

    void open_url(const std::wstring& url, int32_t open_kind);
    void open_browser_and_call_client(const std::wstring& url, bool add_member, int32_t open_kind,
                                      bool may_defer);
    bool open_page(const std::wstring& url, int32_t busi_id, int32_t open_kind, UiLib::CCefBrowserUI** page);
    void open_system_browser(const std::wstring& url);
    void popup_menu(UiLib::CControlUI* sender, const std::wstring& skin);
    void open_chat();
    void phone_call(bool video);
    // A call from a department or enterprise page to people chosen there.
    void department_call(callpad::icallpad& phone, uint32_t ent_id, const std::wstring& depart_id);
    void audio_meeting();
    void open_video_meeting();
    void tribe_setting();
    void on_group_members(UiLib::EventArgs& args);
    // The enterprise id for "#ENTERID": the target's on department pages (when `own_first`) or
    // when set, else the master enterprise.
    uint32_t enterprise_for_url(bool own_first) const;

    UiLib::CButtonUI* inner_ = nullptr;
    UiLib::CLabelUI* caption_ = nullptr;
    int frame_width_ = 76;
    int frame_height_ = 76;
    std::wstring enter_group_;
    std::wstring leave_group_;
    std::wstring enter_first_frame_;
    std::wstring leave_first_frame_;
    std::unordered_map<uint32_t, command> commands_;
    int32_t busi_id_ = -1;
    int32_t add_member_ = 0;
    bool def_sys_browser_ = false;
    bool def_open_max_ = false;
    std::vector<std::shared_ptr<OpenBrowserInfo>> deferred_;
    uint8_t call_pending_ = 0;
    uint8_t call_video_ = 0;
    UiLib::EventHandler members_handler_;
};

// The drop-down of a "popup_menu" command: its "CommandMenu" items run the button's commands.
class CCommandMenuWnd : public UiLib::CMenuWnd {
public:
    explicit CCommandMenuWnd(CCommandButtonUI* button);
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void Notify(UiLib::TNotifyUI& msg) override;

private:
    CCommandButtonUI* button_;
    std::weak_ptr<void> button_life_;
};

// A menu item whose "command" attribute sets its tag (the hash) and "param" its user data.
class CCommandMenuUI : public UiLib::CMenuElementUI {
public:
    UiLib::LPCTSTR GetClass() const override;
    void SetAttribute(UiLib::LPCTSTR name, UiLib::LPCTSTR value) override;
};

}  // namespace qel::homeview

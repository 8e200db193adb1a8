#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include "interface/pub/igroups_result.h"
#include <string>
#include <uilib/list.h>
#include <uilib/window_impl_base.h>

#include "framework_ui/event_handlers.h"

namespace UiLib {
class CButtonUI;
class CRichEditUI;
class CTabLayoutUI;
class COptionUI;
}  // namespace UiLib

namespace qel::peoplepane {

using group_public_info = parlo::types::GroupPublicInfo;

// One row of the tribe result list: a copy of the tribe's public record and its controls.
class tribe_search_many_list_item : public UiLib::CListContainerElementUI {
public:
    explicit tribe_search_many_list_item(group_public_info tribe) : tribe_(std::move(tribe)) {}
    void DoInit() override;
    const group_public_info& tribe() const { return tribe_; }

private:
    group_public_info tribe_;
};

// The window in which the user looks for a user to befriend (mode 0) or a tribe to join (mode 1).
// One at a time: made by the first request, forgotten when it closes.
class dlg_search_buddy_tribe : public UiLib::WindowImplBase {
public:
    enum mode_value : int32_t { mode_buddy = 0, mode_tribe = 1, mode_new = 2 };
    // Rows the result list shows at most.
    static constexpr int kMaxResultRows = 51;

    dlg_search_buddy_tribe();
    ~dlg_search_buddy_tribe() override;

    // The one window, made and centred when there is none.
    static dlg_search_buddy_tribe& get_search_window();
    // The open window, null when none.
    static dlg_search_buddy_tribe* open_window();

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_search_buddy_tribe"; }
    UiLib::CDuiString GetSkinFile() override;
    void InitWindow() override;
    const MessageMap* GetMessageMap() const override;

    void set_search_mode(int32_t mode);
    void show_search(int32_t mode, const wchar_t* key);
    void start_search();

    int32_t mode() const { return mode_; }
    int buddy_page() const;
    int tribe_page() const;
    UiLib::CRichEditUI* key_edit() const { return key_edit_; }

protected:
    void OnFinalMessage(UiLib::HWND hwnd) override;

private:
    void find_controls();
    void register_handlers();
    void update_tip();
    void place_clear_button();
    void toast(const std::wstring& text);
    void show_buddy_page(int state);
    void show_tribe_page(int state);
    void set_head_image(const std::wstring& path);
    void apply_buddy();
    void apply_tribe();
    void enable(UiLib::CControlUI* control, bool enabled);

    void on_search_buddy_result(UiLib::EventArgs& args);
    void on_search_tribe_result(UiLib::EventArgs& args);
    void on_apply_buddy_success(UiLib::EventArgs& args);
    void on_apply_buddy_failure(UiLib::EventArgs& args);
    void on_head_changed(UiLib::EventArgs& args);
    void on_apply_tribe_result(UiLib::EventArgs& args);

    void on_window_init(UiLib::TNotifyUI& msg);
    void on_text_changed(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI& msg);
    void on_focus(UiLib::TNotifyUI& msg);
    void OnClick(UiLib::TNotifyUI& msg) override;

    int32_t mode_ = mode_new;
    UiLib::CRichEditUI* key_edit_ = nullptr;
    UiLib::CTabLayoutUI* switch_tab_ = nullptr;
    UiLib::CTabLayoutUI* buddy_tab_ = nullptr;
    UiLib::CTabLayoutUI* tribe_tab_ = nullptr;
    UiLib::COptionUI* buddy_option_ = nullptr;
    UiLib::COptionUI* tribe_option_ = nullptr;
    UiLib::CButtonUI* clear_ = nullptr;
    UiLib::CListUI* results_ = nullptr;
    // The found user.
    uint32_t user_id_ = 0;
    std::wstring nickname_, signature_, avatar_;
    int32_t face_kind_ = 0;
    std::optional<group_public_info> tribe_;
    std::list<group_public_info> result_list_;
    bool from_list_ = false;
    kx::event_handlers handlers_;
};

}  // namespace qel::peoplepane

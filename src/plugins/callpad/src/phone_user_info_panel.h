#pragma once

#include <string>
#include <vector>

#include "phone_panels.h"
#include "uilib/list.h"
#include "uilib/virtual_window.h"
#include "lazy_markup_row.h"

namespace qel::callpad {

class callpad_plugin;

// Rows of the user information page's history, made from their markup parsed once for the
// process when they come into view: a day separator (36 high) and one call (28 high).
class user_recent_item_line : public lazy_markup_row {
public:
    void DoInit() override { SetFixedHeight(36); }

private:
    bool make_controls() override;
};
class user_recent_item : public lazy_markup_row {
public:
    void DoInit() override { SetFixedHeight(28); }

private:
    bool make_controls() override;
};

// Page 3 of the page panel: the parties of a call list entry (face, names, numbers), calling and
// chatting with them, and the history of those numbers grouped by day.
class phone_user_info_panel : public UiLib::IVirtualWindow {
public:
    explicit phone_user_info_panel(callpad_plugin& plugin) : plugin_(plugin) {}

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/phone_user_info_panel.xml"; }
    void DoInitVirtualWnd() override;

    void set_conference(bool conference) { conference_ = conference; }
    void set_numbers(const std::wstring& numbers);
    void set_names(const std::wstring& names);
    void set_parties(const std::vector<call_party>& parties);
    void load_user_history();
    // Calls every party when the limits allow all of them.
    void call_all();
    void do_single_chat();

    UiLib::CListUI* history() const { return history_; }

private:
    void on_click(UiLib::TNotifyUI& msg);
    UiLib::HWND owner() const;
    bool shown_as_conference() const;
    UiLib::CControlUI* control(const wchar_t* name) const;

    callpad_plugin& plugin_;
    UiLib::CListUI* history_ = nullptr;
    std::wstring numbers_;
    std::wstring normalised_numbers_;
    bool conference_ = false;
    std::vector<call_party> parties_;
};

}  // namespace qel::callpad

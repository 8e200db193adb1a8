#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/containers.h"
#include "phone_panels.h"
#include "uilib/list.h"
#include "uilib/virtual_window.h"

namespace qel::callpad {

class callpad_plugin;

// One line of the user information page's history: a day's separator or one call (its place
// among the numbers' calls, newest first; the rest of it is read, with the calls of the rows a
// view holds after it, and its texts made, when it is first shown).
struct history_line {
    bool day = false;
    int64_t time = 0;
    int32_t call = -1;
    bool read = false;
    bool found = false;  // read, and still stored then
    int32_t state = 0, voice_flag = 0, end_res = 0;
    int64_t duration = 0;
};

// Row controls of the history, made from their markup parsed once for the process: a day
// separator (36 high) and one call (28 high).
class user_recent_item_line : public UiLib::CListContainerElementUI {
public:
    static constexpr int height = 36;
    void DoInit() override;
    void show(const history_line& line, callpad_plugin& plugin);

private:
    // Found once, as a call row's labels.
    UiLib::CControlUI* day_ = nullptr;
};
class user_recent_item : public UiLib::CListContainerElementUI {
public:
    static constexpr int height = 28;
    void DoInit() override;
    void show(const history_line& line, callpad_plugin& plugin);

private:
    // Found once: a row shows one call after another as the list scrolls.
    UiLib::CControlUI *state_ = nullptr, *media_ = nullptr, *duration_ = nullptr, *time_ = nullptr;
};

// Page 3 of the page panel: the parties of a call list entry (face, names, numbers), calling and
// chatting with them, and the history of those numbers grouped by day (the history list's rows
// as data: only those in view have a row control).
class phone_user_info_panel : public UiLib::IVirtualWindow, public UiLib::IListRowSource {
public:
    explicit phone_user_info_panel(callpad_plugin& plugin) : plugin_(plugin) {}
    ~phone_user_info_panel() override;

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
    const std::vector<history_line>& history_lines() const { return lines_; }

    int GetRowCount() override { return int(lines_.size()); }
    int GetRowHeight(int index) override;
    int GetRowKind(int index) override { return lines_[size_t(index)].day ? 0 : 1; }
    UiLib::CControlUI* CreateRow(int kind) override;
    void BindRow(UiLib::CControlUI* row, int index) override;

private:
    void on_click(UiLib::TNotifyUI& msg);
    void fill_history(const std::vector<int64_t>& times);
    // Reads the calls of the rows a view holds, from call `call` on, into the lines not read yet.
    void read_calls_near(int32_t call);
    UiLib::HWND owner() const;
    bool shown_as_conference() const;
    UiLib::CControlUI* control(const wchar_t* name) const;

    callpad_plugin& plugin_;
    UiLib::CListUI* history_ = nullptr;
    std::weak_ptr<void> history_alive_;  // the list may go before the page, or after it
    std::vector<history_line> lines_;
    std::vector<size_t> call_lines_;  // the line of each call
    std::vector<int64_t> call_times_;
    std::wstring history_phones_;
    std::wstring numbers_;
    std::wstring normalised_numbers_;
    bool conference_ = false;
    std::vector<call_party> parties_;
};

}  // namespace qel::callpad

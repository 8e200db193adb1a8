#pragma once

#include <optional>
#include <string>
#include <vector>

#include "phone_panels.h"
#include "view_bound_row.h"

namespace qel::callpad {

class callpad_plugin;

// One row of the call list: a call in progress (kind 1 voice, 2 video) or the newest stored call
// of a number (kind 0), with its parties, face, names, numbers, state and time. Its controls are
// made from the row markup parsed once for the process when the row first comes into the list's
// view (or at once, for a call in progress): what it shows is kept until then.
class recent_call_list_item : public view_bound_row, public call_entry_view {
public:
    static constexpr int row_height = 50;

    explicit recent_call_list_item(callpad_plugin& plugin) : plugin_(plugin) {}
    void DoInit() override;
    // Makes the row's controls now and shows what it holds.
    void make_content();

    void set_kind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    void set_conference(bool conference) { conference_ = conference; }
    bool is_conference() const { return conference_; }
    void set_call_status(int status) override;
    void set_call_time(int64_t time);
    void set_state_icon(const std::wstring& image);
    void add_party(const call_party& party) override;
    void set_face_image(const std::wstring& path);
    const std::vector<call_party>& parties() const { return parties_; }
    std::wstring numbers_text() const;
    std::wstring names_text() const;
    std::wstring user_ids_text() const;

private:
    void on_enter_view() override { make_content(); }
    void refresh();
    void show_name_and_face();
    void show_status_or_time();
    void show_state_icon();
    bool shown_as_conference() const;
    UiLib::CControlUI* part(const wchar_t* name) { return made_ ? FindControl(name) : nullptr; }

    callpad_plugin& plugin_;
    int kind_ = 0;
    bool conference_ = false;
    std::vector<call_party> parties_;
    bool made_ = false;
    // The face is the single party's avatar, read when the controls are made.
    bool face_from_avatar_ = false;
    std::wstring name_, numbers_, face_, state_icon_;
    // The status text (a call in progress) or the time of the newest call is shown, not both.
    bool showing_status_ = false;
    std::wstring status_text_;
    std::optional<int64_t> time_;
    UiLib::DWORD status_color_ = 0;
};

}  // namespace qel::callpad

#pragma once

#include <string>
#include <vector>

#include "phone_panels.h"
#include "view_bound_row.h"

namespace qel::callpad {

class callpad_plugin;

// One row of the call list: a call in progress (kind 1 voice, 2 video) or the newest stored call
// of a number (kind 0), with its parties, face, names, numbers, state and time. Built from the
// row markup parsed once for the process.
class recent_call_list_item : public view_bound_row, public call_entry_view {
public:
    static constexpr int row_height = 50;

    explicit recent_call_list_item(callpad_plugin& plugin) : plugin_(plugin) {}
    void DoInit() override;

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
    void refresh();
    bool shown_as_conference() const;
    UiLib::CControlUI* part(const wchar_t* name) { return FindControl(name); }

    callpad_plugin& plugin_;
    int kind_ = 0;
    bool conference_ = false;
    std::vector<call_party> parties_;
};

}  // namespace qel::callpad

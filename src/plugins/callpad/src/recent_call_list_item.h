#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "phone_panels.h"
#include "uilib/list.h"

namespace qel::callpad {

class callpad_plugin;

// One entry of the call list: a call in progress (kind 1 voice, 2 video) or the newest stored
// call of a number (kind 0), with its parties, face, names, numbers, state and time. The list
// shows it in a `recent_call_row` while it is in view; a change is reported to `changed`.
class recent_call_list_item : public call_entry_view {
public:
    static constexpr int row_height = 50;

    recent_call_list_item(callpad_plugin& plugin, std::function<void(const recent_call_list_item&)> changed)
        : plugin_(plugin), changed_(std::move(changed)) {}

    void set_kind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }
    void set_conference(bool conference) { conference_ = conference; }
    bool is_conference() const { return conference_; }
    void set_call_status(int status) override;
    void set_call_time(int64_t time);
    void set_state_icon(std::wstring image);
    void add_party(call_party party) override;
    void set_face_image(const std::wstring& path);
    const std::vector<call_party>& parties() const { return parties_; }
    std::wstring numbers_text() const;
    std::wstring names_text() const;
    std::wstring user_ids_text() const;

    // What its row shows. The names, the single party's face and the call time are made when
    // first shown.
    const std::wstring& name() const;
    const std::wstring& numbers() const;
    const std::wstring& face() const;
    const std::wstring& state_icon() const { return state_icon_; }
    bool showing_status() const { return showing_status_; }
    const std::wstring& status_text() const { return status_text_; }
    UiLib::DWORD status_color() const { return status_color_; }
    // Empty without a time.
    const std::wstring& time_text() const;

private:
    void refresh();
    bool shown_as_conference() const;
    void changed() const;

    callpad_plugin& plugin_;
    std::function<void(const recent_call_list_item&)> changed_;
    int kind_ = 0;
    bool conference_ = false;
    std::vector<call_party> parties_;
    mutable bool face_from_avatar_ = false;
    mutable std::wstring face_;
    mutable bool names_made_ = true;  // nothing to show before the first party
    mutable std::wstring name_, numbers_;
    std::wstring state_icon_;
    // The status text (a call in progress) or the time of the newest call is shown, not both.
    bool showing_status_ = false;
    std::wstring status_text_;
    std::optional<int64_t> time_;
    mutable std::optional<std::wstring> time_text_;
    UiLib::DWORD status_color_ = 0;
};

// The row control of the call list: face, name and number, the call's state or the newest
// call's time, made from the row markup parsed once for the process.
class recent_call_row : public UiLib::CListContainerElementUI {
public:
    void DoInit() override;
    void show(const recent_call_list_item& entry);

private:
    UiLib::CControlUI *status_ = nullptr, *time_ = nullptr, *state_ = nullptr, *face_ = nullptr, *name_ = nullptr,
                      *phone_ = nullptr;
};

}  // namespace qel::callpad

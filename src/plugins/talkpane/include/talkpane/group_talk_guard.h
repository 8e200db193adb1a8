#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uilib/event_center.h"

namespace qel::talkpane {

// The controls of a group conversation that follow the user's right to talk.
class talk_controls {
public:
    virtual ~talk_controls() = default;
    // The input box: enabled and visible together.
    virtual void set_input_shown(bool shown) = 0;
    // The tip line in place of the input box ("richEditTips").
    virtual void set_forbid_tip(bool shown, const std::wstring& text) = 0;
    virtual void set_send_enabled(bool enabled) = 0;
    // The middle toolbar's face, capture, file and mention controls.
    virtual void set_toolbar_enabled(bool enabled) = 0;
    // Removes the refused message's bubble (and a time line right before it).
    virtual void remove_message(const std::wstring& msg_id) = 0;
    // A frame tip of `kind`.
    virtual void show_tip(const std::wstring& text, int kind) = 0;
};

// Keeps a group conversation's input in step with the user's talk state and forwards the
// member list's mute and unmute commands to the group facade. The state is read from the tribe
// cache each time; the handlers sit on the plug-in's event centre from construction to
// destruction. UI thread only.
class group_talk_guard {
public:
    group_talk_guard(std::wstring group_id, talk_controls& controls);
    ~group_talk_guard();
    group_talk_guard(const group_talk_guard&) = delete;
    group_talk_guard& operator=(const group_talk_guard&) = delete;

    // Asks the service for the user's talk status in the group.
    void request_talk_status();
    // Applies the cached state to the input box and the tip line.
    void refresh_talk_state();
    // Whether the cached state forbids the user to talk in the group.
    bool is_muted() const;

private:
    bool is_this_group(uint64_t group) const;
    void on_talk_status(UiLib::EventArgs& args);
    void on_all_forbid_changed(UiLib::EventArgs& args);
    void on_member_forbid_changed(UiLib::EventArgs& args);
    void on_group_members(UiLib::EventArgs& args);
    void on_send_refused(UiLib::EventArgs& args);
    void on_member_mute(UiLib::EventArgs& args);
    void on_member_unmute(UiLib::EventArgs& args);

    std::wstring group_id_;
    uint32_t group_number_ = 0;
    talk_controls& controls_;
    struct registration;
    std::unique_ptr<registration[]> registrations_;
};

}  // namespace qel::talkpane

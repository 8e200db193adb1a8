#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uilib/notify.h"
#include "uilib/types.h"

namespace qel::talkpane {

class packet_base;

// What the panels of a conversation need of the frame that holds them. The conversation frame
// offers it; a panel finds it among the hosts it is attached to (panel_base::get_host) and never
// keeps it.
class panel_host {
public:
    virtual ~panel_host() = default;
    virtual int32_t host_chat_type() const = 0;
    // The id text of the frame's session record (user or group id).
    virtual std::wstring host_session_id() const = 0;
    // The window pickers and boxes are shown over.
    virtual UiLib::HWND host_window() const = 0;
    // The frame's content tabs: 0 chat, 1 history, 2 files, 3 shared space, 4 photos, 5 to-dos,
    // 6 votes.
    virtual void host_select_tab(int index) = 0;
    // The frame's preset page of a web tab (3 to 6); empty when none was given.
    virtual std::wstring host_preset_url(int tab) const = 0;
    // The tip bar above the input box, for `seconds`.
    virtual void host_show_tip(const std::wstring& text, int seconds) = 0;
    // Takes a fresh session record after the group changed.
    virtual void host_refresh_session() = 0;
    virtual void host_open_chat(const std::wstring& user_id) = 0;
    virtual void host_insert_mention(const std::wstring& user_id, const std::wstring& name) = 0;
    // Whether the frame sits in the chat main window, and the window's shake.
    virtual bool host_in_chat_window() const = 0;
    virtual void host_shake_window() = 0;
    // The mention picker of the input box, opened at a screen point.
    virtual void host_open_mention_picker(UiLib::POINT at) = 0;
    // A toolbar option's "selectchanged" (the emoticon option opens the emoticon window).
    virtual void host_option_changed(UiLib::TNotifyUI& msg) = 0;
    // Shows an outgoing packet in the conversation view.
    virtual void host_show_packet(const std::shared_ptr<packet_base>& packet) = 0;
    // The file dialog of the file button; the chosen files are sent to the conversation.
    virtual void host_choose_files() = 0;
    // The frame is still in its window. A panel that ran a modal box or dialog checks it before
    // going on: the frame (and its panels) may have been removed meanwhile, and are released
    // only after the modal loops returned.
    virtual bool host_open() const = 0;
};

}  // namespace qel::talkpane

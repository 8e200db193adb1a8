#pragma once

#include <string>
#include <vector>

#include "talkpane/file_send_checks.h"
#include "uilib/types.h"

// Sending files and folders from a conversation: the list as a whole (count, one confirmation
// question), then each path, which goes to the conversation's transfer list when it passes.
// The conversation frame implements the target. UI thread only.
namespace qel::talkpane::file_sending {

class send_target {
public:
    virtual ~send_target() = default;
    // A group in which the user may not speak.
    virtual bool is_muted() const = 0;
    // The user's own presence is offline.
    virtual bool me_offline() const = 0;
    virtual conversation facts() const = 0;
    // The frame's file-confirmation flag.
    virtual void set_file_confirmed(bool confirmed) = 0;
    virtual void show_status_tip(const std::wstring& text, int32_t seconds) = 0;
    virtual void show_tip_bar(const std::wstring& text) = 0;
    virtual void insert_tip_line(const std::wstring& text, int32_t kind) = 0;
    // The chat tab, the message tab and the conversation at the top of the window's list.
    virtual void bring_to_front() = 0;
    // Hands the path to the transfer list; its answer.
    virtual bool add_send_item(const std::wstring& path) = 0;
    // The owner of the question boxes.
    virtual UiLib::HWND box_owner() const = 0;
    // The conversation is still open: checked after each question box, since it may have been
    // removed while the box was up.
    virtual bool is_open() const = 0;
};

// One-to-one peers take a direct transfer only while online with device status 1 and while the
// peer-to-peer module is there.
bool peer_reachable(const std::wstring& peer_id);

void SendFiles(const std::vector<std::wstring>& paths, send_target& target);
// True when the path went to the list, and when the user is offline (a tip said so).
bool SendFile(const std::wstring& path, send_target& target);

}  // namespace qel::talkpane::file_sending

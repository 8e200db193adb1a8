#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/talkpane_interface.h"

// The checks a conversation makes before it lists a file or folder to send: the whole list
// (count, the confirmation question) and each path (empty folders and files, folders a chat
// kind cannot take, size limits). They decide only; the frame shows what they name.
namespace qel::talkpane::file_sending {

// Files to a group or to the own devices.
inline constexpr int64_t kGroupFileLimit = 104857600;
inline constexpr std::size_t kMostPathsAtOnce = 10;

// The offline limit of "max_off_file" (MiB) in bytes, 64 bits wide: 3000 MiB is a valid limit.
int64_t offline_limit_bytes(int32_t mebibytes);

// What a refused path shows: the frame's status tip (15 s), a new tip bar, or a tip line of
// kind 3 in the conversation.
enum class shown_in { nothing, status_tip, tip_bar, tip_line };

struct verdict {
    bool accepted = false;
    shown_in place = shown_in::nothing;
    std::wstring section;
    std::wstring key;
    // The arguments of the language text, in order.
    std::vector<std::wstring> args;
};

struct conversation {
    qel::echat_type chat_type = qel::e_single_chat;
    // One-to-one: online and with device status 1, so a direct transfer is possible.
    bool peer_reachable = false;
    int32_t offline_limit_mib = 100;
    // The confirmation switch (check_send_offline_file).
    bool confirm_offline = false;
    std::wstring display_name;
    // One-to-one: the peer's presence shows him away. A peer who is online but cannot take a
    // direct transfer gets the file offline unasked: "the peer is not online" would be untrue.
    bool peer_away = true;
    // This build carries the peer-to-peer module: without it a folder, which only a direct
    // transfer takes, can go to nobody, whatever the peer's presence.
    bool direct_transfer = true;
};

// One path: folders (empty, holding a locked file, to a chat kind that cannot take one) and
// files (empty, unreadable, over the limit of the chat kind).
verdict check_path(const std::wstring& path, const conversation& chat);

// The whole list: more than ten paths end in the OK-only box (`too_many`); otherwise `key`
// names the question to ask first (empty: none) with its arguments.
struct list_plan {
    bool too_many = false;
    std::wstring key;
    std::vector<std::wstring> args;
};
list_plan plan_list(const std::vector<std::wstring>& paths, const conversation& chat);

// A language text with its "%s"/"%d" places filled in order by the arguments. The text is
// data: places beyond the arguments stay as they are and no other form is read.
std::wstring fill_text(const std::wstring& format, const std::vector<std::wstring>& args);
// The language text of (section, key) filled with the arguments.
std::wstring language_text(const std::wstring& section, const std::wstring& key,
                           const std::vector<std::wstring>& args);

}  // namespace qel::talkpane::file_sending

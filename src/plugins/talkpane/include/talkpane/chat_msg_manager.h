#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "talkpane/packets.h"

namespace UiLib {
struct EventArgs;
}  // namespace UiLib

namespace qel::talkpane {

// What a chat last said.
struct LastContent {
    uint8_t kind = 0;  // 1 when the chat's newest message mentions the user
    bool needs_parse = false;
    bool from_self = false;
    int64_t time = 0;
    std::wstring sender_id;
    std::wstring text;
    bool conference_signal = false;  // is_conference_signal of that message (notices.h)
};

// The newest message of a chat that mentions the user.
struct at_msg {
    std::wstring session_id;
    int32_t chat_type = 0;
    packet_ptr packet;
    std::wstring text;
};

// A packet that only changes one received before (a recall, a peer-to-peer file refused or
// withdrawn) adds nothing to read: the chat's unread count and its window's badge leave it out.
bool only_changes_earlier(const packet_ptr& packet);

// Which chats have unread messages for this run of the client, how many, which packets, what
// each chat last said and which chats hold a message mentioning the user. One lock guards it
// all; every operation takes it.
class chat_msg_manager {
public:
    using notice_renderer = std::function<notice_text(const packet_ptr&)>;
    using sleeper = std::function<void(std::chrono::milliseconds)>;

    // Made on first use; registers the image-downloaded handler on the global event centre.
    static chat_msg_manager& instance();
    ~chat_msg_manager();

    // Loads the chats with unread messages from the store's recent_msg_info rows.
    void init();

    void set_entry(const std::wstring& session_id, int32_t chat_type, int32_t unread_count,
                   std::shared_ptr<LastContent> last_content);
    // True when the packet now waits in the store for its conversation.
    bool add_unread(const std::wstring& session_id, int32_t chat_type, int32_t already_read,
                    const packet_ptr& packet);
    int32_t get_unread_count(const std::wstring& session_id, int32_t chat_type);
    // The message ids of the chat's waiting packets.
    std::set<std::wstring> unread_msg_ids(const std::wstring& session_id, int32_t chat_type);
    void reset_unread_count(const std::wstring& session_id, int32_t chat_type);
    std::list<packet_ptr> take_unread_packets(const std::wstring& session_id, int32_t chat_type,
                                              bool remove_entry);
    std::shared_ptr<LastContent> get_last_content(const std::wstring& session_id, int32_t chat_type);
    // Drops the chat's packets but pending peer-to-peer files, which it announces again.
    void ClearUnreadCount(const std::wstring& session_id, int32_t chat_type);

    void set_at_msg(const std::wstring& session_id, int32_t chat_type, const packet_ptr& packet,
                    const std::wstring& text);
    std::shared_ptr<at_msg> get_at_msg(const std::wstring& session_id, int32_t chat_type);
    void clear_at_msgs();

    // Announces every chat that has a last content (23829 on the global centre; local 2 when its
    // conversation is open). The summaries are taken under the lock and raised after it, so a UI
    // handler may read the manager.
    void NotifySessionList();

    // The notice renderer of the packets that a clearing keeps (none: no text, nothing raised).
    void set_notice_renderer(notice_renderer renderer);
    // How a clearing's worker waits before it raises its event (tests make it return at once).
    void set_sleeper(sleeper wait);
    // Empties every table (a new account's run).
    void reset();

private:
    struct entry {
        std::wstring session_id;
        int32_t chat_type = 0;
        std::list<packet_ptr> packets;
        std::shared_ptr<LastContent> last_content;
        int32_t unread_count = 0;
    };

    chat_msg_manager();
    entry* find(const std::wstring& session_id, int32_t chat_type);
    void set_entry_locked(const std::wstring& session_id, int32_t chat_type, int32_t unread_count,
                          std::shared_ptr<LastContent> last_content);
    bool counts_as_unread(const packet_ptr& packet, int32_t already_read) const;
    void on_image_downloaded(UiLib::EventArgs& args);

    std::recursive_mutex lock_;
    std::list<entry> entries_;
    std::map<std::wstring, std::shared_ptr<at_msg>> at_msgs_;
    notice_renderer renderer_;
    sleeper sleeper_;
    std::unique_ptr<std::function<void(UiLib::EventArgs&)>> image_handler_;
};

}  // namespace qel::talkpane

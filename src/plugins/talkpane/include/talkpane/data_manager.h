#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "interface/log_interface.h"
#include "talkpane/packets.h"

// The packets the conversation view showed, by message id; the small JSON texts messages carry;
// file messages written into the received-file records.
namespace qel::talkpane::data_manager {

// Sets the entry of the packet's message id (a second packet of an id replaces the first).
void insert_packet(const packet_ptr& packet);

// The packets one view shows, kept in the cache while the view lives: they leave it with the
// view (an entry that another view still shows stays), so a closed conversation holds none.
class packet_hold {
public:
    packet_hold() = default;
    ~packet_hold();
    packet_hold(const packet_hold&) = delete;
    packet_hold& operator=(const packet_hold&) = delete;

    // Sets the entry as `insert_packet` does, held by this view.
    void keep(const packet_ptr& packet);

private:
    // The cache's own keys of the entries held: an entry stays while a view holds it (emptying
    // the cache drops a held entry's packet, not its key).
    std::unordered_set<const std::wstring*> ids_;
};
// The cached packet of the id; empty when there is none.
packet_ptr find_packet(const std::wstring& msg_id);

// The cached packet of the id when it is of class T; false (and logged) otherwise.
template <class T>
bool QueryCache(const std::wstring& msg_id, std::shared_ptr<T>& out) {
    out = std::dynamic_pointer_cast<T>(find_packet(msg_id));
    if (out) return true;
    QEL_LOG_ERROR(
        L"data_manager::QueryCache(const CString& strMsgId, shared_ptr<T>& ptrOutPacket) failed, msgid=%ls",
        msg_id.c_str());
    return false;
}

// Sets the boolean member `key` of a UTF-8 JSON object text to `value` and hands back its old
// value (false when it was missing or the text was no object, which becomes {key: value}).
void json_set_bool(std::string& text, const wchar_t* key, bool& value);
// The same for the integer member "Status".
void json_swap_status(std::string& text, int32_t& value);

// Writes an online (8) or offline file packet (9, 10) as a received-file record; a file stored
// as received is announced (`EVT_RECEIVED_FILE_STORED`) to every list that shows it.
bool insert_file(const packet_ptr& packet);

// Where this computer keeps the offline file `file_id` it received from `sender_id` (the
// stored record's folder and name, a regular file there), however it was received: the chat's
// transfer list, a card, a file-record panel; empty otherwise.
std::wstring received_offline_path(const std::wstring& file_id, const std::wstring& sender_id);

// Empties the packet cache (a new account's run): no packet is found after it; an entry a view
// still holds keeps its key until the view goes.
void clear_packets();

}  // namespace qel::talkpane::data_manager

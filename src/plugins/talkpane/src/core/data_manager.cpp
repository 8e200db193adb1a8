/*
 * Holds the shared packet cache, rewrites single members of JSON texts and stores file transfer
 * records. Views take a share in cached packets through packet_hold, and a held entry goes away
 * when its last holder is destroyed; the cache functions run under one mutex. insert_file turns a
 * file packet into a record, by an online or an offline route, writes it to the record store and
 * announces a finished receipt. received_offline_path later reads such a record to find the file
 * on disk.
 */
#include "talkpane/data_manager.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "talkpane/global_reads.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "talkpane/file_helpers.h"
#include "interface/talkpane_interface.h"
#include "talkpane/json_read.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "talkpane/util.h"

namespace qel::talkpane::data_manager {

namespace {

// An entry and how many views hold it; one no view holds (set by `insert_packet` alone) stays
// until the cache is emptied.
struct cached_packet {
    // Empty after clear_packets when the entry is still held, so a present key does not imply a
    // packet.
    packet_ptr packet;
    int holders = 0;
};

struct packet_cache {
    std::mutex lock;
    std::map<std::wstring, cached_packet> by_id;
};

packet_cache& cache() {
    static packet_cache instance;
    return instance;
}

// Sets member `key` of the text's object with `swap` (which hands back the old value); a text
// that is no JSON object becomes an object of that member alone.
template <class Swap>
void edit_member(std::string& text, const wchar_t* key, Swap swap) {
    wjson_document document;
    if (!parse_json_object(text, document)) document.SetObject();
    auto& allocator = document.GetAllocator();
    auto found = document.FindMember(key);
    if (found == document.MemberEnd()) {
        wjson_value added;
        swap(added, false);
        document.AddMember(wjson_value(key, allocator), added, allocator);
    } else {
        swap(found->value, true);
    }
    text = to_narrow(json_to_text(document));
}

// The part after the last separator, and the part before it (empty when there is none).
std::pair<std::wstring, std::wstring> split_path(const std::wstring& path) {
    // For /home/u/a.txt this gives a.txt and /home/u; a bare a.txt gives itself and an empty
    // folder. Either slash counts as a separator.
    const auto at = path.find_last_of(L"/\\");
    if (at == std::wstring::npos || at == 0) return {path, {}};
    return {path.substr(at + 1), path.substr(0, at)};
}

constexpr int32_t own_device = 4;
constexpr int32_t single = 0;
constexpr int32_t group = 2;

void assign(kx::istr* field, const std::wstring& value) {
    if (field) field->assign(value.c_str());
}

bool fill_online(data::irecv_file_info& record, const packet_online_file& file) {
    // In this state the source path and the session are used; in others the destination path is,
    // and outside a group the receiver is the current user.
    constexpr int32_t sent_away = 109;
    const auto [name, folder] =
        split_path(file.OnlineState == sent_away ? file.SrcFileName : file.DstFileName);
    record.size = file.FileSize;
    record.is_folder = file.IsFolder ? 1 : 0;
    record.trans_flag = 1;
    record.status = file.OnlineState;
    record.offline = 0;
    assign(record.fileid, file.Fid);
    assign(record.file_name, name);
    assign(record.file_path, folder);
    const bool to_session = file.SessionType == 2 || file.OnlineState == sent_away;
    assign(record.receive_id, to_session ? file.SessionId : get_my_id());
    return true;
}

bool fill_offline(data::irecv_file_info& record, const packet_base_offline& file) {
    const bool has_folder = file.LocalPath.find_first_of(L"/\\") != std::wstring::npos;
    const auto [name, folder] = split_path(file.LocalPath);
    record.size = file.FileSize;
    record.is_folder = 0;
    record.trans_flag = file.FileState == 2 || file.FileState == 4 ? 1 : 0;
    record.status = file.FileState;
    record.offline = 1;
    assign(record.fileid, file.FileId);
    assign(record.file_name, has_folder ? name : file.FileName);
    // The URL goes to file_path here; the local folder goes to download_path, which
    // received_offline_path joins with the name.
    assign(record.file_path, file.FileUrl);
    if (has_folder) assign(record.download_path, folder);
    assign(record.receive_id, file.SessionType == 2 ? file.SessionId : get_my_id());
    return true;
}

}  // namespace

void insert_packet(const packet_ptr& packet) {
    if (!packet) return;
    std::lock_guard guard(cache().lock);
    // Replaces the packet but keeps the holder count of an existing entry; a new entry starts with
    // 0 holders.
    cache().by_id[packet->MsgId].packet = packet;
}

packet_ptr find_packet(const std::wstring& msg_id) {
    std::lock_guard guard(cache().lock);
    const auto found = cache().by_id.find(msg_id);
    return found == cache().by_id.end() ? nullptr : found->second.packet;
}

void packet_hold::keep(const packet_ptr& packet) {
    if (!packet) return;
    std::lock_guard guard(cache().lock);
    const auto entry = cache().by_id.try_emplace(packet->MsgId).first;
    entry->second.packet = packet;
    // The set stores the address of the map's own key, which std::map keeps stable while other
    // entries come and go. A second keep of the same message finds that address already there, so
    // one hold adds 1 to holders however often it is called.
    if (ids_.insert(&entry->first).second) ++entry->second.holders;
}

packet_hold::~packet_hold() {
    std::lock_guard guard(cache().lock);
    for (const std::wstring* id : ids_) {
        const auto found = cache().by_id.find(*id);
        if (found != cache().by_id.end() && --found->second.holders <= 0) cache().by_id.erase(found);
    }
}

void clear_packets() {
    std::lock_guard guard(cache().lock);
    auto& by_id = cache().by_id;
    for (auto entry = by_id.begin(); entry != by_id.end();) {
        // A held entry must survive with its key, because holds point at it; dropping the packet
        // alone leaves the count right for the destructor.
        if (entry->second.holders > 0) {
            entry->second.packet.reset();
            ++entry;
        } else {
            entry = by_id.erase(entry);
        }
    }
}

// The value is both input and output: with {"a":true} and value false, the text becomes
// {"a":false} and value comes back true. It comes back false when the old member was missing or
// not a boolean.
void json_set_bool(std::string& text, const wchar_t* key, bool& value) {
    const bool wanted = value;
    value = false;
    edit_member(text, key, [&](wjson_value& member, bool existed) {
        if (existed && member.IsBool()) value = member.GetBool();
        member.SetBool(wanted);
    });
}

void json_swap_status(std::string& text, int32_t& value) {
    const int32_t wanted = value;
    value = 0;
    edit_member(text, L"Status", [&](wjson_value& member, bool existed) {
        if (existed && member.IsInt()) value = member.GetInt();
        member.SetInt(wanted);
    });
}

bool insert_file(const packet_ptr& packet) {
    auto* data = services().global_data;
    data::irecv_file_info* made = nullptr;
    if (!packet || !data || !data->root || !data->root->create_recv_file_info(&made) || !made) return false;
    kx::iface_holder<data::irecv_file_info> record(made);
    bool filled = false;
    switch (packet->PacketType) {
        case packet_type_online_file:
            if (const auto* file = dynamic_cast<const packet_online_file*>(packet.get())) {
                filled = fill_online(*record.get(), *file);
            } else {
                QEL_LOG_ERROR(L"data_manager::insert_file pOnlinePacketFile is null!");
            }
            break;
        case packet_type_offline_file:
        case packet_type_group_send_file:
            if (const auto* file = dynamic_cast<const packet_base_offline*>(packet.get())) {
                filled = fill_offline(*record.get(), *file);
            } else {
                QEL_LOG_ERROR(L"data_manager::insert_file pOfflinePacketFile is null!");
            }
            break;
        default:
            QEL_LOG_ERROR(L"data_manager::insert_file packet type = %d!", packet->PacketType);
    }
    if (!filled) return false;
    // This test comes after filling but before storing, so a packet with another session type
    // leaves no record.
    if (packet->SessionType != 1 && packet->SessionType != 2) {
        QEL_LOG_ERROR(L"data_manager::insert_file pPacket->SessionType=%d", packet->SessionType);
        return false;
    }
    if (packet->SessionType == 2) {
        record->file_type = group;
    } else {
        // A single chat whose session id is the user's own is filed as own_device.
        record->file_type = packet->SessionId == get_my_id() ? own_device : single;
    }
    record->retrans = 0;
    // A packet without a time, where MsgTime is 0, is dated with the server time.
    record->date_time = packet->MsgTime ? packet->MsgTime : static_cast<int64_t>(get_server_time());
    assign(record->sender_id, packet->SenderId);
    assign(record->sender_name, get_session_name(e_single_chat, packet->SenderId));
    assign(record->msgid, packet->MsgId);
    // Read back because the fill functions choose the receiver, which may be the session or the
    // current user.
    const std::wstring receive_id = reads::text_of(record->receive_id);
    assign(record->receive_name,
           get_session_name(packet->SessionType == 2 ? e_tribe_chat : e_single_chat, receive_id));
    auto* records = services().recv_file_records;
    if (!records || !records->replace(record.get())) return false;
    // Finished means 4 for offline files and 107 for online ones; the event follows a successful
    // replace, so a listener that queries the store can find the record.
    const bool received = record->offline != 0 ? record->status == 4 : record->status == 107;
    if (received && services().host)
        services().host->dispatch_sys_event(kx::events::type_data, kx::events::EVT_RECEIVED_FILE_STORED, 0, 0,
                                            nullptr);
    return true;
}

std::wstring received_offline_path(const std::wstring& file_id, const std::wstring& sender_id) {
    auto* records = services().recv_file_records;
    data::irecv_file_info* found = nullptr;
    if (!records || file_id.empty()) return {};
    const bool stored = records->get_by_fileid(file_id.c_str(), &found);
    kx::iface_holder<data::irecv_file_info> record(found);
    // Accepts only an offline record from the given sender with status 4, the same value
    // insert_file counts as received.
    if (!stored || !found || found->offline != 1 || found->status != 4 ||
        reads::text_of(found->sender_id) != sender_id)
        return {};
    const std::wstring name = reads::text_of(found->file_name);
    std::wstring folder = reads::text_of(found->download_path);
    if (name.empty() || folder.empty()) return {};
    // A folder /data needs the slash before a.txt is added, while /data/ is used as it is.
    if (folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    const std::wstring path = folder + name;
    std::error_code error;
    // The error_code overload reports failures without throwing, so a deleted file or a directory
    // gives an empty result.
    return std::filesystem::is_regular_file(native_path(path), error) ? path : std::wstring();
}

}  // namespace qel::talkpane::data_manager

#include "talkpane/chat_msg_manager.h"

#include <thread>
#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <vector>

#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/notice_center_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_window.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/plugin_services.h"
#include "talkpane/worker_threads.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace {

std::wstring at_key(const std::wstring& session_id, int32_t chat_type) {
    return std::to_wstring(chat_type) + L"-" + session_id;
}

const packet_online_file* as_online_file(const packet_ptr& packet) {
    return packet && packet->PacketType == packet_type_online_file
               ? dynamic_cast<const packet_online_file*>(packet.get())
               : nullptr;
}

constexpr int32_t online_file_refused = 103;

// A peer-to-peer file that the peer has refused (it never counts as unread).
bool is_refused_online_file(const packet_ptr& packet) {
    const auto* file = as_online_file(packet);
    return file && file->OnlineState == online_file_refused;
}

// A peer-to-peer file that the peer has not refused yet.
bool is_pending_online_file(const packet_ptr& packet) {
    return as_online_file(packet) && !is_refused_online_file(packet);
}

// Whether the global data's template of a business event is marked silent (reminder "no").
bool has_audible_template(const std::wstring& event_code) {
    auto* global_data = services().global_data;
    if (!global_data || !global_data->notice_center) return false;
    data::IEventTemplateInfo* found = nullptr;
    // An unknown code answers false with an empty record of its own, released here too.
    const bool known = global_data->notice_center->ReadEventTemplate(event_code.c_str(), &found);
    kx::iface_holder<data::IEventTemplateInfo> held(found);
    if (!known || !found) return false;
    constexpr int32_t reminder_no = 1;
    return found->reminder != reminder_no;
}

// What a clearing's worker hands to the tray list and the home view after its wait.
struct cleared_notice {
    session_summary summary;
    chat_msg_manager::sleeper wait;
};

void raise_cleared(cleared_notice notice) {
    notice.wait(std::chrono::milliseconds(100));
    // The text itself is a message preview: only its length goes to the log.
    QEL_LOG_INFO(
        L"qel::talkpane::chat_msg_manager::ClearUnreadCount(const CString& session_id, echat_type "
        L"chat_type) id=%ls, count=%d, content=%d",
        notice.summary.session_id.c_str(), notice.summary.unread_count,
        static_cast<int32_t>(notice.summary.text.size()));
    auto summary = std::make_shared<session_summary>(std::move(notice.summary));
    UiLib::EventCenter::GetInstance().SendEvent(kx::ui_events::EVT_SESSION_UNREAD_CLEARED, 0, 0, summary,
                                                nullptr);
}

}  // namespace

bool only_changes_earlier(const packet_ptr& packet) {
    return packet && (packet->PacketType == packet_type_revoke || is_refused_online_file(packet));
}

chat_msg_manager& chat_msg_manager::instance() {
    static chat_msg_manager manager;
    return manager;
}

chat_msg_manager::chat_msg_manager()
    : sleeper_([](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }),
      image_handler_(std::make_unique<std::function<void(UiLib::EventArgs&)>>(
          [this](UiLib::EventArgs& args) { on_image_downloaded(args); })) {
    auto* handler = image_handler_.get();
    UiLib::Dispatcher::Invoke([handler] {
        UiLib::EventCenter::GetInstance().RegisterEvent(kx::ui_events::EVT_MESSAGE_IMAGE_DOWNLOADED, handler);
    });
}

chat_msg_manager::~chat_msg_manager() {
    UiLib::EventCenter::GetInstance().RemoveEvent(kx::ui_events::EVT_MESSAGE_IMAGE_DOWNLOADED,
                                                  image_handler_.get());
}

void chat_msg_manager::init() {
    auto* host = services().host;
    void* found = nullptr;
    if (!host ||
        !host->query_interface_ex(&found, kx::module_ids::recstore, kx::recstore_names::irecent_chat_op) ||
        !found) {
        QEL_LOG_INFO(L"qel::talkpane::chat_msg_manager::init() query irecent_chat_op failed");
        return;
    }
    kx::iface_holder<data::irecent_chat_op> store(static_cast<data::irecent_chat_op*>(found));
    isqlite3_table* rows = nullptr;
    if (!store->get(&rows) || !rows) {
        QEL_LOG_INFO(L"qel::talkpane::chat_msg_manager::init() get_recent_chat_info_list failed");
        return;
    }
    kx::iface_holder<isqlite3_table> held_rows(rows);
    const std::wstring my_id = get_my_id();
    std::lock_guard guard(lock_);
    const data::db_row row(rows);
    for (int32_t index = 0; index < rows->row_count(); ++index) {
        if (!rows->set_row(index)) break;
        if (row.get_int(L"msg_type") != 0 || row.get_int(L"unreadCount") <= 0) continue;
        auto last = std::make_shared<LastContent>();
        last->needs_parse = row.get_int(L"isNeedParse") != 0;
        last->text = row.get_string(L"last_msg");
        last->sender_id = row.get_string(L"sender_id");
        last->from_self = last->sender_id == my_id;
        last->time = row.get_int64(L"time");
        const int32_t chat_type = row.get_int(L"sub_type") == 1 ? e_tribe_chat : e_single_chat;
        set_entry_locked(row.get_string(L"id"), chat_type, row.get_int(L"unreadCount"), std::move(last));
    }
}

chat_msg_manager::entry* chat_msg_manager::find(const std::wstring& session_id, int32_t chat_type) {
    for (auto& item : entries_)
        if (item.session_id == session_id && item.chat_type == chat_type) return &item;
    return nullptr;
}

void chat_msg_manager::set_entry(const std::wstring& session_id, int32_t chat_type, int32_t unread_count,
                                 std::shared_ptr<LastContent> last_content) {
    if (session_id.empty()) return;
    std::lock_guard guard(lock_);
    set_entry_locked(session_id, chat_type, unread_count, std::move(last_content));
}

void chat_msg_manager::set_entry_locked(const std::wstring& session_id, int32_t chat_type,
                                        int32_t unread_count, std::shared_ptr<LastContent> last_content) {
    if (entry* found = find(session_id, chat_type)) {
        found->unread_count = unread_count;
        found->last_content = std::move(last_content);
        return;
    }
    entries_.push_back({session_id, chat_type, {}, std::move(last_content), unread_count});
}

// A recall notice takes the place of the message it recalls: the count that message raised
// stays, and the notice adds nothing to it.
bool chat_msg_manager::counts_as_unread(const packet_ptr& packet, int32_t already_read) const {
    if (only_changes_earlier(packet)) return false;
    if (packet->PacketType == packet_type_biz) {
        const auto* biz = dynamic_cast<const packet_biz_msg*>(packet.get());
        return (already_read == 0 || already_read == 1) && biz && has_audible_template(biz->EventCode);
    }
    return already_read == 0;
}

bool chat_msg_manager::add_unread(const std::wstring& session_id, int32_t chat_type, int32_t already_read,
                                  const packet_ptr& packet) {
    if (session_id.empty() || !packet) return false;
    std::lock_guard guard(lock_);
    const auto* file = as_online_file(packet);
    // A refused peer-to-peer file replaces the offer of the same file and counts for nothing.
    const bool refused_file = is_refused_online_file(packet);
    const bool counts = counts_as_unread(packet, already_read);
    entry* found = find(session_id, chat_type);
    if (!found) {
        if (refused_file) return false;
        entries_.push_back(
            {session_id, chat_type, {packet}, std::make_shared<LastContent>(), counts ? 1 : 0});
        return true;
    }
    if (found->unread_count < 0) found->unread_count = 0;
    if (packet->PacketType == packet_type_revoke) {
        found->packets.remove_if(
            [&](const packet_ptr& held) { return held && held->MsgId == packet->MsgId; });
    }
    if (refused_file) {
        found->packets.remove_if([&](const packet_ptr& held) {
            const auto* other = as_online_file(held);
            return other && other->Fid == file->Fid;
        });
    }
    found->packets.push_back(packet);
    if (counts) ++found->unread_count;
    return true;
}

int32_t chat_msg_manager::get_unread_count(const std::wstring& session_id, int32_t chat_type) {
    std::lock_guard guard(lock_);
    entry* found = find(session_id, chat_type);
    if (!found) return 0;
    if (found->unread_count < 0) found->unread_count = 0;
    return found->unread_count;
}

std::set<std::wstring> chat_msg_manager::unread_msg_ids(const std::wstring& session_id, int32_t chat_type) {
    std::lock_guard guard(lock_);
    std::set<std::wstring> ids;
    if (entry* found = find(session_id, chat_type))
        for (const auto& packet : found->packets)
            if (packet) ids.insert(packet->MsgId);
    return ids;
}

void chat_msg_manager::reset_unread_count(const std::wstring& session_id, int32_t chat_type) {
    std::lock_guard guard(lock_);
    if (entry* found = find(session_id, chat_type)) found->unread_count = 0;
}

std::list<packet_ptr> chat_msg_manager::take_unread_packets(const std::wstring& session_id, int32_t chat_type,
                                                            bool remove_entry) {
    std::lock_guard guard(lock_);
    entry* found = find(session_id, chat_type);
    if (!found) return {};
    std::list<packet_ptr> taken = std::move(found->packets);
    found->packets.clear();
    if (remove_entry) entries_.remove_if([&](const entry& item) { return &item == found; });
    return taken;
}

std::shared_ptr<LastContent> chat_msg_manager::get_last_content(const std::wstring& session_id,
                                                                int32_t chat_type) {
    std::lock_guard guard(lock_);
    entry* found = find(session_id, chat_type);
    return found ? found->last_content : nullptr;
}

void chat_msg_manager::ClearUnreadCount(const std::wstring& session_id, int32_t chat_type) {
    if (session_id.empty()) return;
    std::vector<packet_ptr> pending;
    std::unique_lock guard(lock_);
    if (entry* found = find(session_id, chat_type)) {
        for (auto it = found->packets.begin(); it != found->packets.end();) {
            if (is_pending_online_file(*it)) {
                QEL_LOG_INFO(L"chat_msg_manager::ClearUnreadCount: has online file, no clear, session[%ls]",
                             session_id.c_str());
                pending.push_back(*it++);
                continue;
            }
            // A refused file never added to the count, so dropping it takes nothing off.
            if (!is_refused_online_file(*it) && found->unread_count > 0) --found->unread_count;
            it = found->packets.erase(it);
        }
        if (found->packets.empty()) found->unread_count = 0;
        // An entry still holding a pending file stays, whatever its count, or the file is lost.
        if (found->unread_count < 1 && pending.empty())
            entries_.remove_if([&](const entry& item) { return &item == found; });
    }
    if (pending.empty()) return;
    QEL_LOG_INFO(L"chat_msg_manager::ClearUnreadCount: online file count[%d], sessiong[%ls]",
                 static_cast<int32_t>(pending.size()), session_id.c_str());
    const notice_renderer render = renderer_;
    const sleeper wait = sleeper_;
    guard.unlock();

    int32_t count = get_unread_count(session_id, chat_type);
    const std::wstring my_id = get_my_id();
    for (const auto& packet : pending) {
        const notice_text notice = render ? render(packet) : notice_text{};
        const bool from_self = packet->SenderId == my_id;
        auto last = std::make_shared<LastContent>();
        last->kind = notice.mentions_me ? 1 : 0;
        last->needs_parse = notice.has_placeholders;
        last->from_self = from_self;
        last->time = packet->MsgTime;
        last->sender_id = packet->SenderId;
        last->text = notice.text;
        set_entry(session_id, chat_type, count, last);
        if (notice.text.empty()) {
            --count;
            continue;
        }
        session_summary summary;
        summary.sender_id = packet->SenderId;
        summary.needs_parse = notice.has_placeholders;
        summary.kind = notice.mentions_me ? 1 : 0;
        summary.time = packet->MsgTime;
        summary.from_self = from_self;
        summary.text = notice.text;
        summary.unread_count = count;
        summary.session_id = session_id;
        summary.chat_type = chat_type;
        worker_threads().start(
            [notice = cleared_notice{std::move(summary), wait}] { raise_cleared(notice); });
    }
}

void chat_msg_manager::set_at_msg(const std::wstring& session_id, int32_t chat_type, const packet_ptr& packet,
                                  const std::wstring& text) {
    if (session_id.empty()) return;
    auto record = std::make_shared<at_msg>(at_msg{session_id, chat_type, packet, text});
    std::lock_guard guard(lock_);
    at_msgs_[at_key(session_id, chat_type)] = std::move(record);
}

std::shared_ptr<at_msg> chat_msg_manager::get_at_msg(const std::wstring& session_id, int32_t chat_type) {
    std::lock_guard guard(lock_);
    const auto found = at_msgs_.find(at_key(session_id, chat_type));
    return found == at_msgs_.end() ? nullptr : found->second;
}

void chat_msg_manager::clear_at_msgs() {
    std::lock_guard guard(lock_);
    at_msgs_.clear();
}

void chat_msg_manager::NotifySessionList() {
    std::vector<session_summary> summaries;
    {
        std::lock_guard guard(lock_);
        for (const auto& item : entries_) {
            if (!item.last_content) continue;
            const LastContent& last = *item.last_content;
            session_summary summary;
            summary.shown = chat_window::instance().has_conversation(item.chat_type, item.session_id);
            summary.sender_id = last.sender_id;
            summary.needs_parse = last.needs_parse;
            summary.kind = last.kind;
            summary.time = last.time;
            summary.from_self = last.from_self;
            summary.text = last.text;
            summary.unread_count = item.unread_count;
            summary.session_id = item.session_id;
            summary.chat_type = item.chat_type;
            summary.conference_signal = last.conference_signal;
            summaries.push_back(std::move(summary));
        }
    }
    for (auto& summary : summaries) {
        const bool shown = summary.shown;
        const int32_t chat_type = summary.chat_type;
        const std::wstring session_id = summary.session_id;
        auto count = std::make_shared<int32_t>(summary.unread_count);
        UiLib::EventCenter::GetInstance().SendEvent(kx::ui_events::EVT_SESSION_UNREAD_CLEARED, 0, 0,
                                                    std::make_shared<session_summary>(std::move(summary)));
        if (shown)
            get_event_center().SendEvent(events::EVT_CHAT_UNREAD_CHANGED,
                                         static_cast<UiLib::WPARAM>(chat_type),
                                         reinterpret_cast<UiLib::LPARAM>(session_id.c_str()), count);
    }
}

void chat_msg_manager::set_notice_renderer(notice_renderer renderer) {
    std::lock_guard guard(lock_);
    renderer_ = std::move(renderer);
}

void chat_msg_manager::set_sleeper(sleeper wait) {
    std::lock_guard guard(lock_);
    sleeper_ = std::move(wait);
}

void chat_msg_manager::reset() {
    std::lock_guard guard(lock_);
    entries_.clear();
    at_msgs_.clear();
}

void chat_msg_manager::on_image_downloaded(UiLib::EventArgs& args) {
    auto updated = std::static_pointer_cast<packet_base>(args.spParam1);
    if (!updated) return;
    const auto chat_type = static_cast<int32_t>(args.wParam);
    std::lock_guard guard(lock_);
    for (auto& item : entries_) {
        if (item.chat_type != chat_type || item.session_id != updated->SessionId) continue;
        for (auto& held : item.packets)
            if (held && held->MsgId == updated->MsgId) held = updated;
    }
}

}  // namespace qel::talkpane

/*
 * Sends a link to several chats and shows one joint outcome. InsertPacket fills the list, then
 * SendPacket opens the window and starts a worker that creates and sends a message per record.
 * Results return as events and are matched to the records. The manager must live on the heap: it
 * deletes itself once the worker has ended and every record has a result, whichever comes last.
 */
#include "talkpane/sharelinkmanager.h"

#include <atomic>

#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/share_link_messagebox.h"
#include "talkpane/worker_threads.h"
#include "uilib/dispatcher.h"
#include "uilib/language.h"

namespace qel::talkpane {

namespace {

std::atomic<size_t> managers{0};

// The send pipeline reports a result by session kind (group or not): the own-device chat (4)
// comes back as a one-to-one chat (0).
bool same_session_kind(int32_t chat_type, int32_t reported) {
    return (chat_type == e_tribe_chat) == (reported == e_tribe_chat);
}

std::wstring language_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"share_link_messagebox", key).GetData();
}

}  // namespace

ShareLinkManager::ShareLinkManager()
    : on_result_([this](UiLib::EventArgs& args) { OnShareLinkResult(args); }) {
    ++managers;
    // The event centre is given the address of on_result_, so the object has to stay in place
    // until the destructor removes it.
    get_event_center().RegisterEvent(events::EVT_SHARE_LINK_RESULT, &on_result_);
}

ShareLinkManager::~ShareLinkManager() {
    get_event_center().RemoveEvent(events::EVT_SHARE_LINK_RESULT, &on_result_);
    --managers;
}

size_t ShareLinkManager::alive() {
    return managers;
}

void ShareLinkManager::InsertPacket(int32_t chat_type, const std::wstring& session_id,
                                    const std::wstring& session_name,
                                    const std::shared_ptr<packet_link_share>& packet) {
    if (!packet) {
        QEL_LOG_ERROR(L"ShareLinkManager::InsertPacket(): pPacket null, session_id[%ls], session_name[%ls]",
                      session_id.c_str(), session_name.c_str());
        return;
    }
    // list_ and answered_ run in parallel: index i means the same record in both. The initial true
    // for sent is overwritten when the result is counted.
    list_.push_back(SendMsgInfo{chat_type, session_id, session_name, packet, true});
    answered_.push_back(false);
}

bool ShareLinkManager::SendPacket() {
    if (list_.empty()) {
        QEL_LOG_ERROR(L"ShareLinkManager::SendPacket(): packet list empty");
        return false;
    }
    window_ = share_link_messagebox::open();
    // If no window could be opened, window_alive_ stays expired and show_result leaves window_
    // alone; the sending goes on regardless.
    if (window_) window_alive_ = window_->alive();
    // Set before the start, or quick results could delete the manager while the worker still walks
    // the list.
    worker_running_ = true;
    worker_threads().start([this] { send_worker(); });
    return true;
}

void ShareLinkManager::send_worker() {
    // The list is complete before the worker starts and only the results' flags change meanwhile.
    size_t index = 0;
    for (; index < list_.size(); ++index) {
        const SendMsgInfo& record = list_[index];
        get_event_center().SendEvent(events::EVT_SHARE_LINK_TO_FRAME,
                                     static_cast<UiLib::WPARAM>(record.chat_type), 0, record.packet);
        // Set after the event, whose receivers are handed this same packet. The own-device chat
        // gets type 1, like a one-to-one chat.
        record.packet->SessionId = record.session_id;
        record.packet->SessionType = record.chat_type == e_tribe_chat ? 2 : 1;
        const auto message = session_pack_manager::create_message_item(record.packet);
        if (!message) {
            QEL_LOG_ERROR(L"ShareLinkManager::SendPacket() messageItem is null!");
            // One failure ends the whole run. With five records and no message at index 2, records
            // 0 and 1 are on their way and fail_from(2) fails 2, 3 and 4.
            break;
        }
        session_pack_manager::send_message_async(record.chat_type, record.packet, message);
    }
    // Records the worker never sent get no result from the pipeline: they failed.
    if (index < list_.size()) UiLib::Dispatcher::Invoke([this, index] { fail_from(index); });
    // The last touch of the manager: it may be deleted as soon as this has run.
    UiLib::Dispatcher::Post([this] { on_worker_ended(); });
}

void ShareLinkManager::OnShareLinkResult(UiLib::EventArgs& args) {
    const auto packet = std::static_pointer_cast<packet_base>(args.spParam1);
    if (!packet) return;
    for (size_t i = 0; i < list_.size(); ++i) {
        SendMsgInfo& record = list_[i];
        // A result may belong to another manager, so kind, chat and message id must all match.
        // Skipping answered records keeps a repeated result from being counted twice.
        if (answered_[i] || !same_session_kind(record.chat_type, static_cast<int32_t>(args.wParam)) ||
            record.session_id != packet->SessionId || record.packet->MsgId != packet->MsgId)
            continue;
        answered_[i] = true;
        count_result(record, args.lParam == 1);
        // Must return at once: count_result may have deleted this object.
        return;
    }
}

// The loop goes on reading list_ after count_result, so this must run while worker_running_ is
// still set; the worker posts on_worker_ended only after this call.
void ShareLinkManager::fail_from(size_t first) {
    for (size_t i = first; i < list_.size(); ++i) {
        if (answered_[i]) continue;
        answered_[i] = true;
        count_result(list_[i], false);
    }
}

void ShareLinkManager::count_result(SendMsgInfo& record, bool sent) {
    record.sent = sent;
    ++results_;
    // The outcome is shown first because finish_when_done clears the list and may delete the
    // manager. The record reference is not to be used after that.
    if (results_ == list_.size()) show_result();
    finish_when_done();
}

void ShareLinkManager::on_worker_ended() {
    worker_running_ = false;
    finish_when_done();
}

void ShareLinkManager::finish_when_done() {
    // The worker walks the list until it ends: the list goes, with the manager, only after that.
    if (worker_running_ || results_ < list_.size()) return;
    list_.clear();
    answered_.clear();
    results_ = 0;
    delete this;
}

void ShareLinkManager::show_result() {
    std::wstring failed;
    size_t failures = 0;
    for (const auto& record : list_) {
        if (record.sent) continue;
        // The first name gets no space before it: failed chats A and C give "【A】 【C】".
        if (failures++) failed += L" ";
        failed += L"【" + record.session_name + L"】";
    }
    // The user may have closed the window meanwhile, which deletes it and leaves window_ dangling.
    if (window_alive_.expired()) return;
    if (failures == 0) {
        window_->show_outcome(language_text(L"success"), true);
    } else if (failures == list_.size()) {
        window_->show_outcome(language_text(L"fail"), false);
    } else {
        std::wstring format = language_text(L"fail_part");
        const auto at = format.find(L"%s");
        // The names are put in by plain replacement, so a percent sign in a chat name stays text.
        // They appear only when some chats failed and others did not.
        if (at != std::wstring::npos) format.replace(at, 2, failed);
        window_->show_outcome(format, false);
    }
}

}  // namespace qel::talkpane

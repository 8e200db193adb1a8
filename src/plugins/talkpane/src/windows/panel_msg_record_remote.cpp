/*
 * Shows the chat history that the server keeps for a conversation, a page at a time, and searches
 * in it. The paging, search and locate calls send a request and store its number in request_id_.
 * The answer comes back as an event to OnEventRoamingMessage, which accepts only that number,
 * refills the view and moves oldest_time_ and newest_time_. page_previous and page_next build
 * their next request from these two marks. Paging is switched off while a page is on its way.
 */
#include "talkpane/panel_msg_record_remote.h"

#include "talkpane/global_reads.h"
#include "talkpane/history_queries.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/event_router.h"
#include "talkpane/history_view.h"
#include "talkpane/local_events.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/util.h"
#include "uilib/language.h"
#include "uilib/window_impl_base.h"

namespace qel::talkpane {

namespace {

namespace ev = kx::events;
constexpr int32_t refused_argument = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t result_ids[] = {
    ev::EVT_GET_ROAMING_MESSAGE_SUCCESS,    ev::EVT_GET_ROAMING_MESSAGE_FAILED,
    ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS, ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED,
    ev::EVT_GET_ROAMING_CONTEXT_SUCCESS,    ev::EVT_GET_ROAMING_CONTEXT_FAILED};

// Without global data or a config reader the answer is true, so the search controls are then
// shown.
bool search_roaming_enabled() {
    auto* data = reads::global_data();
    if (!data || !data->cfg_read_mgr) return true;
    return reads::under_lock(
        data->cfg_read_mgr.get(),
        [](glb::icfg_read_mgr& config) { return config.enable_search_roaming != 0; }, true);
}

}  // namespace

panel_msg_record_remote::panel_msg_record_remote(int32_t chat_type, std::wstring session_id,
                                                 kx::interface_base* info)
    : panel_msg_record_base(chat_type, std::move(session_id), info, true),
      on_result_([this](UiLib::EventArgs& args) { OnEventRoamingMessage(args); }) {
    // The event centre gets the address of on_result_, so the object must stay in place while
    // registered, and the destructor has to remove the same address for the same ids.
    for (int32_t id : result_ids) get_event_center().RegisterEvent(static_cast<UiLib::UINT>(id), &on_result_);
}

panel_msg_record_remote::~panel_msg_record_remote() {
    for (int32_t id : result_ids) get_event_center().RemoveEvent(static_cast<UiLib::UINT>(id), &on_result_);
}

void panel_msg_record_remote::DoInitVirtualWnd() {
    panel_msg_record_base::DoInitVirtualWnd();
    const bool searchable = search_roaming_enabled();
    for (const auto* name : {L"btn_refresh", L"opt_search"})
        if (auto* found = control(name)) found->SetVisible(searchable);
    if (auto* page = control(L"lab_page")) page->SetVisible(false);
    do_reload();
}

void panel_msg_record_remote::clear_current_view() {
    if (current_view()) current_view()->ClearView();
}

// Clears the view at once, while the page_ methods leave the old page up until records arrive.
// Reading back from the server's present time gives the newest page.
void panel_msg_record_remote::do_reload() {
    enable_paging(false);
    page_action_ = page_last_action;
    clear_current_view();
    read_messages(true, get_server_time());
}

void panel_msg_record_remote::page_first() {
    enable_paging(false);
    page_action_ = page_first_action;
    read_messages(false, 0);
}

// One less than the oldest time shown keeps that message off the next page: with oldest_time_ 5000
// the request reads back from 4999. page_next adds one for the same reason.
void panel_msg_record_remote::page_previous() {
    enable_paging(false);
    page_action_ = page_previous_action;
    read_messages(true, oldest_time_ - 1);
}

void panel_msg_record_remote::page_next() {
    enable_paging(false);
    page_action_ = page_next_action;
    read_messages(false, newest_time_ + 1);
}

void panel_msg_record_remote::page_last() {
    enable_paging(false);
    page_action_ = page_last_action;
    read_messages(true, get_server_time());
}

// `older` is the direction for plain history only. A search takes its direction from page_action_,
// so callers must set that field before they call.
void panel_msg_record_remote::read_messages(bool older, uint64_t time) {
    history::facade im;
    if (!im) {
        QEL_LOG(refused_argument,
                L"panel_msg_record_remote::read_messages query_interface_ex by IImIm failed.");
        return;
    }
    if (mode_ == mode_search) {
        const std::wstring key = search_text();
        if (key.empty()) return;
        // (start, end) of the page of hits: the previous page ends just before the oldest shown.
        uint64_t start = 0;
        uint64_t end = history::max_time;
        // A start above the end searches back in time, the reverse searches forward. With 5000 as
        // the oldest time shown, the previous page is 4999 to 0; with 9000 as the newest, the next
        // page is 9001 to max_time; the first page keeps 0 to max_time.
        switch (page_action_) {
            case page_last_action:
                start = history::max_time, end = 0;
                break;
            case page_next_action:
                start = time;
                break;
            case page_previous_action:
                start = time, end = 0;
                break;
            default:
                break;
        }
        request_id_ =
            im->SearchRoamingMessage(session_number(), session_type(), key, start, end, page_size, true);
        return;
    }
    request_id_ = im->GetRoamingMessage(session_number(), session_type(), time, older, page_size, false);
}

// An empty search text ends the search and reloads the plain history. Otherwise the first request
// runs from max_time back to the start of the date filter, so the newest hits come first.
void panel_msg_record_remote::run_search() {
    const std::wstring key = search_text();
    if (key.empty()) {
        set_mode(mode_history);
        do_reload();
        return;
    }
    set_mode(mode_search);
    page_action_ = page_last_action;
    auto* im = services().im;
    if (im)
        request_id_ = im->SearchRoamingMessage(session_number(), session_type(), key, history::max_time,
                                               date_filter_start(), page_size, false);
    current_view()->SetSearchText(key);
}

void panel_msg_record_remote::locate_message(const std::wstring& msg_id) {
    locate_id_ = msg_id;
    if (auto* im = services().im)
        request_id_ = im->GetRoamingContext(session_number(), session_type(), msg_id, page_size, false);
}

void panel_msg_record_remote::go_back() {
    step_back();
    clear_current_view();
    do_reload();
}

void panel_msg_record_remote::load_session(int32_t chat_type, const std::wstring& session_id,
                                           kx::interface_base* info) {
    panel_msg_record_base::load_session(chat_type, session_id, info);
    clear_current_view();
    do_reload();
}

void panel_msg_record_remote::add_server_message(const std::shared_ptr<parlo::types::MessageItem>& record) {
    const auto packet = session_pack_manager::ContentToPacket(record);
    if (packet && current_view()) current_view()->InsertMessage(packet, packet->SenderId == get_my_id(), true, false, true, true);
}

void panel_msg_record_remote::OnEventRoamingMessage(UiLib::EventArgs& args) {
    // Answers to requests of other panels, or to one that a newer request has replaced, end here.
    if (static_cast<uint32_t>(args.wParam) != request_id_) return;
    const auto id = static_cast<int32_t>(args.id);
    if (id == ev::EVT_GET_ROAMING_MESSAGE_FAILED) {
        auto* window = GetWindowBase();
        if (window) {
            const auto text = UiLib::CLanguageUI::GetString(L"panel_msg_record", L"err_get_remote_message");
            window->ShowToastText(text.GetData(), 2000, 16, static_cast<UiLib::DWORD>(-1), 5,
                                  UiLib::POINT{0, 0}, UiLib::RECT{7, 7, 7, 7});
        }
        enable_paging(true);
        return;
    }
    if (id == ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED || id == ev::EVT_GET_ROAMING_CONTEXT_FAILED) {
        enable_paging(true);
        return;
    }
    // lParam holds the address of the interface part. Going back to that type first lets
    // static_cast work out where the full object starts, which a direct cast from the number could
    // not do.
    auto* result =
        static_cast<pub::RoamingMessagesImpl*>(reinterpret_cast<pub::IRoamingMessages*>(args.lParam));
    if (!result) {
        QEL_LOG(refused_argument, L"OnEventRoamingMessage pMessages is nullptr. EventId=%d", id);
        return;
    }
    const auto count = static_cast<uint32_t>(result->messages.size());
    if (id == ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS && count == 0) {
        show_no_result();
        update_paging(0);
    } else {
        // Passes 0 when nothing follows: 20 records with hasMore false still give
        // update_paging(0). The old page is cleared only if there are records to replace it.
        update_paging(result->hasMore ? count : 0);
        if (count > 0) clear_current_view();
    }
    if (count > 0) {
        // The records are taken as sorted from old to new. This is read before the loop, which may
        // rewrite the first record's msgTime.
        oldest_time_ = result->messages.front() ? result->messages.front()->msgTime : 0;
        for (const auto& record : result->messages) {
            if (!record) continue;
            // Stored before a recall changes msgTime: a message of 5000 recalled at 8000 leaves
            // the mark at 5000, so the next page starts at 5001 and skips nothing in between.
            newest_time_ = record->msgTime;
            // A recall notice shows at the time of the recall.
            if (record->messageType == parlo::types::MessageType::MSG_TYPE_RECALL)
                if (const auto* recall =
                        dynamic_cast<const parlo::types::MessageRecall*>(record->content.get()))
                    record->msgTime = recall->msgTime;
            add_server_message(record);
        }
    }
    if (auto* view = current_view()) {
        view->HighlightMsg(locate_id_);
        if (locate_id_.empty()) view->EndDown();
        if (id == ev::EVT_GET_ROAMING_CONTEXT_SUCCESS) {
            enable_paging(true);
            // The event carries its own copy of the id, because locate_id_ is emptied right after
            // the post.
            if (!locate_id_.empty())
                get_event_center().PostEvent(events::EVT_HISTORY_PACKETS_LOADED,
                                             reinterpret_cast<UiLib::WPARAM>(view), 0,
                                             std::make_shared<std::wstring>(locate_id_));
            locate_id_.clear();
        }
    }
}

}  // namespace qel::talkpane

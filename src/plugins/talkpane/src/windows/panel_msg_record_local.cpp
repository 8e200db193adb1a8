#include "talkpane/panel_msg_record_local.h"

#include "talkpane/history_queries.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/event_router.h"
#include "talkpane/history_view.h"
#include "talkpane/local_events.h"
#include "uilib/button.h"
#include "framework_ui/ui_thread_only.h"
#include "uilib/edit.h"

namespace qel::talkpane {

namespace {

namespace ev = kx::events;
constexpr int32_t refused_argument = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t notable_state = QEL_BUG | QEL_LM_INFO;

}  // namespace

panel_msg_record_local::panel_msg_record_local(int32_t chat_type, std::wstring session_id,
                                               kx::interface_base* info)
    : panel_msg_record_base(chat_type, std::move(session_id), info, false),
      on_result_([this](UiLib::EventArgs& args) { OnEventMessageRecord(args); }) {
    auto& centre = get_event_center();
    for (int32_t id : {ev::EVT_GET_MESSAGE_RECORD_SUCCESS, ev::EVT_GET_MESSAGE_RECORD_FAILED,
                       ev::EVT_SEARCH_MESSAGE_SUCCESS})
        centre.RegisterEvent(static_cast<UiLib::UINT>(id), &on_result_);
}

panel_msg_record_local::~panel_msg_record_local() {
    auto& centre = get_event_center();
    for (int32_t id : {ev::EVT_GET_MESSAGE_RECORD_SUCCESS, ev::EVT_GET_MESSAGE_RECORD_FAILED,
                       ev::EVT_SEARCH_MESSAGE_SUCCESS})
        centre.RemoveEvent(static_cast<UiLib::UINT>(id), &on_result_);
}

void panel_msg_record_local::OnVisible(UiLib::TNotifyUI& msg) {
    if (!GetRoot() || msg.pSender != GetRoot() || !GetRoot()->IsVisible() || !first_show_pending_) return;
    first_show_pending_ = false;
    do_reload();
}

void panel_msg_record_local::page(int action) {
    enable_paging(false);
    page_action_ = action;
    do_reload();
}

void panel_msg_record_local::do_reload() {
    if (!kx::utility::on_ui_thread_only(L"panel_msg_record_local::do_reload")) return;
    locate_id_.clear();
    history::facade im;
    if (!im) {
        QEL_LOG(refused_argument, L"panel_msg_record_local::do_reload() query_interface_ex by IImIm failed.");
        return;
    }
    uint64_t anchor = history::max_time;
    bool older = true;
    uint64_t far_bound = 0;
    switch (page_action_) {
        case page_first_action:
            anchor = 0, older = false, far_bound = history::max_time;
            break;
        case page_previous_action:
            anchor = oldest_time_;
            break;
        case page_next_action:
            anchor = newest_time_, older = false, far_bound = history::max_time;
            break;
        default:
            page_action_ = page_last_action;
    }
    if (mode_ == mode_search)
        request_id_ = im->SearchMessage(session_number(), session_type(), search_text(), anchor, far_bound,
                                        page_size, false);
    else
        request_id_ = im->GetMessageRecord(session_number(), session_type(), anchor, page_size, older, false,
                                           false, false);
}

void panel_msg_record_local::OnEventMessageRecord(UiLib::EventArgs& args) {
    if (request_id_ == 0 || static_cast<uint32_t>(args.wParam) != request_id_) return;
    request_id_ = 0;
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_GET_MESSAGE_RECORD_FAILED)) {
        // A failed read gives the buttons back, as the server tab's failures do.
        enable_paging(true);
        return;
    }
    auto* result =
        static_cast<pub::GetMsgRecordInfoImpl*>(reinterpret_cast<pub::IGetMsgRecordInfo*>(args.lParam));
    if (!result) return;
    const auto count = static_cast<uint32_t>(result->messages.size());
    if (count == 0 && mode_ == mode_search) {
        show_no_result();
        update_paging(0);
        return;
    }
    auto* view = current_view();
    if (count > 0) {
        view->ClearView();
        oldest_time_ = result->messages.front() ? result->messages.front()->msgTime : 0;
    }
    for (const auto& record : result->messages) {
        if (!record) continue;
        newest_time_ = record->msgTime;
        view->insert_message_log(record, true, false);
    }
    if (!locate_id_.empty())
        get_event_center().PostEvent(events::EVT_HISTORY_PACKETS_LOADED,
                                     reinterpret_cast<UiLib::WPARAM>(view), 0,
                                     std::make_shared<std::wstring>(locate_id_));
    else
        view->EndDown();
    view->HighlightMsg(locate_id_);
    update_paging(result->hasMore ? count : 0);
}

void panel_msg_record_local::run_search() {
    const std::wstring key = search_text();
    if (key.empty()) {
        set_mode(mode_history);
        return;
    }
    set_mode(mode_search);
    oldest_time_ = newest_time_ = 0;
    page_action_ = page_last_action;
    current_view()->SetSearchText(key);
    current_view()->ClearView();
    do_reload();
}

void panel_msg_record_local::search(const std::wstring& key) {
    if (key.empty()) {
        QEL_LOG(notable_state, L"qel::talkpane::panel_msg_record_local::search lpszKey is null or empty!");
        return;
    }
    if (auto* option = dynamic_cast<UiLib::COptionUI*>(control(L"opt_search"))) option->Selected(true);
    if (auto* edit = dynamic_cast<UiLib::CEditUI*>(control(L"edit_search"))) {
        edit->SetText(key.c_str());
        edit->SetFocus();
    }
    run_search();
}

void panel_msg_record_local::OnCheckAroundMsg(const std::wstring& msg_id) {
    history::facade im;
    if (!im) {
        QEL_LOG(refused_argument,
                L"panel_msg_record_local::OnCheckAroundMsg() query_interface_ex by IImIm failed.");
        return;
    }
    uint64_t anchor = history::max_time;
    if (!msg_id.empty() && current_view()) find_message_time(*current_view(), msg_id, anchor);
    request_id_ =
        im->GetMessageRecord(session_number(), session_type(), anchor, page_size, false, true, false, false);
    locate_id_ = msg_id;
    page_action_ = page_none;
    set_mode(mode_context);
}

void panel_msg_record_local::go_back() {
    step_back();
    do_reload();
}

void panel_msg_record_local::load_session(int32_t chat_type, const std::wstring& session_id,
                                          kx::interface_base* info) {
    panel_msg_record_base::load_session(chat_type, session_id, info);
    do_reload();
}

void panel_msg_record_local::clear_view() {
    if (current_view()) current_view()->ClearView();
}

}  // namespace qel::talkpane

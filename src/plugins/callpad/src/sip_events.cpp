// The SIP event thread, which polls the user agent and hands records to the UI thread, and the
// UI thread's handling of those records.
#include <chrono>
#include <ctime>

#include "callpad_events.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "number_helpers.h"
#include "session_manager.h"
#include "sipua/sip_api.h"
#include "winport/clock.h"

namespace qel::callpad {
namespace {

// Also bounds how long stopping takes: the loop looks at polling_ again after a wait of about this
// length.
constexpr uint32_t poll_wait_ms = 100;

const wchar_t* kind_text(const session_info& session) {
    return session.video() ? L"[video]" : L"[voice]";
}

struct failure_outcome {
    int32_t result;
    int32_t end_tone;  // 0: the hang-up tone
};

// How a failed call ended: its result code and its tone.
failure_outcome failure_of(int32_t reason, int32_t code) {
    // The response code counts only for reason 1; the other reasons settle the outcome alone. Code
    // 486 gives result_busy with tone 0, so the caller plays the hang-up tone, while 404 gives
    // result_not_found with tone 2. A code without a case counts as a plain failure.
    if (reason == 1) {
        switch (code) {
            case 402: return {result_payment_required, 1};
            case 404: return {result_not_found, 2};
            case 406: return {result_not_acceptable, 0};
            case 408: return {result_no_answer, 4};
            case 480:
            case 486: return {result_busy, 0};
            case 603: return {result_declined, 5};
            default: return {result_failed, 0};
        }
    }
    // Busy whatever the code says, with the same outcome as codes 480 and 486 above.
    if (reason == 2) return {result_busy, 0};
    // These share the outcome of code 408. For an incoming call DoSipEventClosed lets only 4 and 6
    // come this far; 5 gets here for outgoing calls.
    if (reason == 4 || reason == 5 || reason == 6) return {result_no_answer, 4};
    return {result_failed, 0};
}

}  // namespace

void session_manager::StartSipEventThread() {
    QEL_TRACE_SCOPE(L"session_manager::StartSipEventThread");
    // An earlier thread is joined first, so two loops never poll the agent side by side.
    StopSipEventThread();
    // Set before the thread starts, because the loop tests it first and would otherwise end at
    // once.
    polling_ = true;
    if (!poller_.start([this] { poll_events(); })) QEL_LOG_ERROR(L"session_manager: no SIP event thread");
}

void session_manager::StopSipEventThread() {
    QEL_TRACE_SCOPE(L"session_manager::StopSipEventThread");
    // Cleared before the join; the loop ends only on this flag, so joining first would wait for
    // ever.
    polling_ = false;
    // Unbounded: each poll of the agent ends within its own wait, and the thread posts into
    // what goes right after.
    poller_.join_all();
}

// Takes the record over in every case. If there is no event centre, the unique_ptr frees it on
// return; if the post is refused, the shared_ptr made for it does. Callers must not use the record
// after the call.
void session_manager::post_record(int32_t type, std::unique_ptr<sip_ui_record> record) {
    // The posted event owns the record, so one never delivered (the manager or the application
    // gone first) is freed with it.
    if (env_.events && env_.events->PostEvent(EVT_PHONE_SIP_EVENT, UiLib::WPARAM(type), 0,
                                              std::shared_ptr<sip_ui_record>(std::move(record))))
        return;
    QEL_LOG_DEBUG(L"session_manager: a SIP event of type %d could not reach the UI thread", type);
}

// Body of the event thread. It turns each agent event into a self-contained record and posts it,
// leaving session state to the handlers on the UI thread. Work added here must not touch sessions
// or windows directly.
void session_manager::poll_events() {
    while (polling_) {
        sipua::sip_event event{};
        if (!env_.sip) {
            // Nothing to poll: wait as a poll would, without spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(poll_wait_ms));
            continue;
        }
        // The time before the call tells an empty wait from an immediate refusal. An answer after
        // 0.2 ms leads to a 10 ms sleep, while one after the full 100 ms polls again straight
        // away.
        const auto asked = std::chrono::steady_clock::now();
        if (!env_.sip->get_event(&event, poll_wait_ms)) {
            // An agent not started answers at once: wait as a poll would instead of spinning.
            if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(1))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const uint32_t handle = uint32_t(event.handle);
        auto record = std::make_unique<sip_ui_record>();
        record->handle = handle;
        // The number is looked up now and travels with the record, since most handlers find their
        // session by it and not by the line.
        record->number = kx::utility::wide_to_ansi(get_line_phone(handle).c_str());
        switch (event.kind) {
            case sipua::SIP_EVENT_REGISTERED:
            case sipua::SIP_EVENT_REGISTER_FAILED: {
                QEL_TRACE_SCOPE(L"session_manager::on_register()");
                record->code = get_line_respond_code(handle);
                // Success and failure share one record type; this flag tells them apart, and the
                // response code goes along in both cases.
                record->online = event.kind == sipua::SIP_EVENT_REGISTERED ? 1 : 0;
                post_record(sip_ui_record::registration, std::move(record));
                break;
            }
            case sipua::SIP_EVENT_RINGING: {
                QEL_TRACE_SCOPE(L"session_manager::on_call_ringing");
                // Read from the line here, so the UI thread need not ask the agent about it when
                // the record arrives.
                record->video = is_videomode(handle);
                post_record(sip_ui_record::ringing, std::move(record));
                break;
            }
            case sipua::SIP_EVENT_INCOMING: {
                QEL_TRACE_SCOPE(L"session_manager::on_incoming()");
                record->video = is_videomode(handle);
                post_record(sip_ui_record::incoming, std::move(record));
                break;
            }
            case sipua::SIP_EVENT_CONNECTED: {
                QEL_TRACE_SCOPE(L"session_manager::on_connected()");
                post_record(sip_ui_record::connected, std::move(record));
                break;
            }
            case sipua::SIP_EVENT_CLOSED: {
                QEL_TRACE_SCOPE(L"session_manager::on_closed()");
                int32_t reason = 0;
                // A failed query counts as reason 0. For an active outgoing call that becomes
                // result_failed with the hang-up tone, so the call still ends.
                if (!env_.sip->get_session_value(handle, &reason)) reason = 0;
                record->end_reason = reason;
                record->code = get_line_respond_code(handle);
                post_record(sip_ui_record::closed, std::move(record));
                break;
            }
            case sipua::SIP_EVENT_STREAM_LOST: {
                QEL_TRACE_SCOPE(L"session_manager::on_stream_lost()");
                record->code = get_line_respond_code(handle);
                post_record(sip_ui_record::stream_lost, std::move(record));
                break;
            }
            // Other kinds post nothing, and the record is freed at the end of this pass.
            default:
                break;
        }
    }
}

// Sends a record to the handler for its type. The record is borrowed for the call, so a handler
// has to copy what it wants to keep.
void session_manager::on_sip_record(int32_t type, sip_ui_record& record) {
    QEL_TRACE_SCOPE(L"session_manager::OnEventSipEventCallback");
    switch (type) {
        case sip_ui_record::registration:
            on_register_event(record.handle, record.number.c_str(), record.online != 0, record.code);
            return;
        case sip_ui_record::ringing:
            DoSipCallRinging(record);
            return;
        case sip_ui_record::incoming:
            on_incoming_call(record.handle, kx::utility::ansi_to_wide(record.number.c_str()), record.video);
            return;
        case sip_ui_record::connected:
            DoSipEventConnected(record);
            return;
        case sip_ui_record::closed:
            DoSipEventClosed(record);
            return;
        case sip_ui_record::stream_lost:
            DoSipEventStreamlost(record);
            return;
        case 6:
            return;
        default:
            QEL_LOG_DEBUG(L"unknow sip event");
            return;
    }
}

void session_manager::DoSipCallRinging(const sip_ui_record& record) {
    QEL_TRACE_SCOPE(L"session_manager::DoSipCallRinging");
    // An empty number cannot identify a session, so the record is dropped before the search.
    if (record.number.empty()) {
        // The session log lines give the length of a number through %zu, not its digits; new ones
        // should do the same to keep numbers out of the log.
        QEL_LOG_DEBUG(L"session_manager::DoSipCallRinging(): phone is empty, line[%d]", int(record.handle));
        return;
    }
    session_info* session = find_session(kx::utility::ansi_to_wide(record.number.c_str()));
    if (!session) {
        QEL_LOG_DEBUG(L"session_manager::DoSipCallRinging(): -> [%zu], line[%d], except! session not found",
                      record.number.size(), int(record.handle));
        return;
    }
    // Starts the player while the call is still ringing; the state stays as it is until the
    // connected record comes.
    session->StartPlayerRtp();
}

void session_manager::DoSipEventConnected(const sip_ui_record& record) {
    QEL_TRACE_SCOPE(L"session_manager::DoSipEventConnected");
    const std::wstring number = kx::utility::ansi_to_wide(record.number.c_str());
    session_info* session = find_session(number);
    if (!session) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventConnected(): -> [%zu], line[%d], except! session not found",
                      record.number.size(), int(record.handle));
        return;
    }
    // The ring sound depends on who called, so the direction picks which of the two to stop.
    stop_ring_sound(session->direction == direction_in ? ring_call_in : ring_call_out);
    if (env_.show_phone_window) env_.show_phone_window();
    // State and connect time are set before the event is posted, so a listener that looks the
    // session up sees a connected call.
    session->state = state_talking;
    session->connect_time = now_seconds();
    // Keeps the first connection only: with calls connected at 1000 and 1060 it stays 1000. Zero
    // means none so far.
    if (first_connect_time_ == 0) first_connect_time_ = session->connect_time;
    QEL_LOG_DEBUG(L"session_manager::DoSipEventConnected(): %ls -> [%zu], line[%d]", kind_text(*session),
                  record.number.size(), int(record.handle));
    post_number(session->video() ? EVT_PHONE_VIDEO_CONNECTED : EVT_PHONE_VOICE_CONNECTED, number);
}

// Announces an ended call. A voice session stays in the list, whereas a video session is recorded
// and removed here. Callers must therefore have state, result and end time set beforehand, and
// must not touch the session afterwards.
void session_manager::ended_event(session_info& session) {
    // Copied, because the session's own string goes with it in remove_session while the number is
    // still needed for the event.
    const std::wstring number = session.number;
    if (!session.video()) {
        post_number(EVT_PHONE_VOICE_ENDED, number);
        return;
    }
    // Saved before the removal; the event carries the line because listeners can no longer find it
    // through the session.
    const uint32_t line = session.line;
    // Must come before remove_session, while the session can still be found by its number.
    record_call(number);
    remove_session(number);
    post_number(EVT_PHONE_VIDEO_ENDED, number, intptr_t(line));
}

// Ends a call in one of three ways: reason 3 is a hang-up by the other side, an incoming call is
// mostly left alone unless the reason is 4, 6 or 7, and what remains is a failed call whose result
// and tone come from failure_of.
void session_manager::DoSipEventClosed(const sip_ui_record& record) {
    QEL_TRACE_SCOPE(L"session_manager::DoSipEventClosed()");
    const std::wstring number = kx::utility::ansi_to_wide(record.number.c_str());
    const size_t shown = record.number.size();
    const int line = int(record.handle);
    if (record.end_reason == 3) {
        session_info* session = nullptr;
        // This branch matches by line and not by number, so it works even when the record's number
        // is empty or written differently from the session's. The first match wins.
        for (size_t i = 0; i < session_count() && !session; ++i)
            if (session_at(i)->line == record.handle) session = session_at(i);
        if (!session) {
            QEL_LOG_DEBUG(L"session_manager::DoSipEventClosed(): hangup -> [%zu], line[%d], code[%d], except! session "
                          L"not found",
                          shown, line, record.code);
            // No session will hang this line up, so it is done here by its handle.
            hangup(record.handle);
            return;
        }
        session->result = result_peer_ended;
        session->end_time = now_seconds();
        // Direction and number are copied because ended_event may delete a video session, and both
        // are needed after it for the ring sound and the dock.
        const int32_t direction = session->direction;
        const std::wstring key = session->number;
        // An incoming call still in state_calling was never picked up, so the result set just
        // above is replaced by the not-answered one before the call is announced.
        if (direction == direction_in && session->state == state_calling) {
            session->result = result_not_answered;
            session->state = state_ended_untalked;
            QEL_LOG_DEBUG(L"session_manager::DoSipEventClosed(): hangup, unconnected %ls -> [%zu], line[%d], code[%d]",
                          kind_text(*session), shown, line, record.code);
            ended_event(*session);
            stop_ring_sound(ring_call_in);
        } else {
            session->state = state_ended_talked;
            QEL_LOG_DEBUG(L"session_manager::DoSipEventClosed(): hangup %ls -> [%zu], line[%d], code[%d]",
                          kind_text(*session), shown, line, record.code);
            ended_event(*session);
        }
        stop_ring_sound(direction == direction_in ? ring_call_in : ring_call_out);
        play_hangup_tone();
        if (env_.close_dock) env_.close_dock(key);
        return;
    }
    // Reasons other than 3 find the session by number; without one, the line is still hung up.
    session_info* session = find_session(number);
    if (!session) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventClosed(): call fail -> [%zu], line[%d], end reason[%d], errcode[%d], "
                      L"except! session not found",
                      shown, line, record.end_reason, record.code);
        hangup(record.handle);
        return;
    }
    // For an incoming call, reasons 4 and 6 pass on to the common failure path below, 7 is ended
    // inside this block, and the rest are only logged. Reason 1 with code 486, for example,
    // changes nothing here.
    if (session->direction == direction_in && record.end_reason != 4 && record.end_reason != 6) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventClosed() : call fail ->[%zu], line[%d], end reason[%d], errcode[%d], "
                      L"is not callout, except",
                      shown, line, record.end_reason, record.code);
        // An offer the agent could not use (415) leaves the call ringing for ever and its slot
        // taken: it ends like a call the caller gave up.
        if (record.end_reason != 7) return;
        session->result = result_not_answered;
        session->state = state_ended_untalked;
        session->end_time = now_seconds();
        // The player and sender go before the line, whose hang-up deletes the queues they use.
        session->UninitMedia();
        hangup(record.handle);
        // Last use of the session in this branch; the dock below is closed with the local number.
        ended_event(*session);
        stop_ring_sound(ring_call_in);
        if (env_.close_dock) env_.close_dock(number);
        return;
    }
    // A second closed record for a call that has already ended stops here, so its result is not
    // overwritten and no tone is played again.
    if (!session->active()) {
        QEL_LOG_DEBUG(L"session_manager::DoSipEventClosed(): call fail -> [%zu], line[%d], end reason[%d], errcode[%d], "
                      L"is end, except",
                      shown, line, record.end_reason, record.code);
        return;
    }
    // Worked out once and used twice: the result goes into the session, the tone is played below.
    // Reason 1 with code 603 stores result_declined and plays tone 5.
    const failure_outcome outcome = failure_of(record.end_reason, record.code);
    session->state = state_ended_untalked;
    session->result = outcome.result;
    session->end_time = now_seconds();
    // The ring stops before the end tone starts, and while the session is still there to give its
    // direction.
    stop_ring_sound(session->direction == direction_in ? ring_call_in : ring_call_out);
    if (outcome.end_tone)
        play_end_tone(outcome.end_tone);
    else
        play_hangup_tone();
    QEL_LOG_DEBUG(L"session_manager::DoSipEventClosed(): call fail %ls -> [%zu], line[%d], end reason[%d], errcode[%d]",
                  kind_text(*session), shown, line, record.end_reason, record.code);
    // Comes after the log line, which still reads the session; a video session is gone once this
    // returns.
    ended_event(*session);
    if (env_.close_dock) env_.close_dock(number);
}

// Only logs. State, media and line stay as they are, and no event is posted, so a lost stream does
// not end the call by itself.
void session_manager::DoSipEventStreamlost(const sip_ui_record& record) {
    QEL_TRACE_SCOPE(L"session_manager::DoSipEventStreamlost");
    session_info* session = find_session(kx::utility::ansi_to_wide(record.number.c_str()));
    if (session)
        QEL_LOG_DEBUG(L"session_manager::DoSipEventStreamlost(): %ls -> [%zu], line[%d], errcode[%d]", kind_text(*session),
                      record.number.size(), int(record.handle), record.code);
    else
        QEL_LOG_DEBUG(L"session_manager::DoSipEventStreamlost(): call fail -> [%zu], line[%d], errcode[%d], except! "
                      L"session not found",
                      record.number.size(), int(record.handle), record.code);
}

}  // namespace qel::callpad

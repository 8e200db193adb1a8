// The call history rows and the chat's call messages written after calls.
#include "interface/history_tables_interface.h"
#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "interface/talkpane_interface.h"
#include "number_helpers.h"
#include "session_manager.h"

namespace qel::callpad {
namespace {

// The row's end result from the session's result code.
int32_t end_res_of(int32_t result) {
    // The result code is the index: 3 gives 5 and 6 gives 3. A negative code or one from 8 up has
    // no entry and gives 7, a value the table itself does not hold.
    static constexpr int32_t table[] = {0, 1, 2, 5, 4, 6, 3, 8};
    return result >= 0 && result < int32_t(std::size(table)) ? table[result] : 7;
}

// The chat message's call result from the session's result code.
int32_t chat_result_of(int32_t result) {
    // Four result codes have a chat value of their own; other codes, a completed or unknown one
    // included, fall to 4. The numbering differs from end_res_of(), so the two results cannot be
    // exchanged.
    switch (result) {
        case result_peer_ended: return 2;
        case result_not_answered: return 3;
        case result_busy: return 0;
        case result_no_answer: return 1;
        default: return 4;
    }
}

// A record may lack a string field; its text is then dropped without an error.
void set_text(kx::istr* field, const std::wstring& text) {
    if (field) field->assign(text.c_str());
}

// The store object and a new record, released with the holder.
struct record_pair {
    data::icall_record_op* store = nullptr;
    data::icall_record_info* record = nullptr;
    explicit record_pair(const session_environment& env) {
        if (env.create_record) {
            // A creator supplied by the environment replaces the data root entirely. When it
            // reports failure both pointers are cleared, so ready() is false and the destructor
            // releases neither.
            if (!env.create_record(&store, &record)) store = nullptr, record = nullptr;
            return;
        }
        auto* root = env.globals ? env.globals->root.get() : nullptr;
        if (!root || !root->create_call_record_op(&store) || !store) return;
        // A store without a record is still kept here, so that the destructor releases it; ready()
        // keeps the writers from using the half-made pair.
        if (!root->create_call_record_info(&record)) record = nullptr;
    }
    ~record_pair() {
        if (record) record->release();
        if (store) store->release();
    }
    bool ready() const { return store && record; }
};

}  // namespace

void session_manager::fill_record(data::icall_record_info& row, const session_info& session) const {
    set_text(row.phone, session.dialled_number);
    set_text(row.nickname, session.name);
    set_text(row.user_id, session.user_id);
    // Here the flag is 0 or 1; write_call_records() uses 2 for a row that joins several sessions.
    row.multi_flag = env_.globals && is_conference_number(session.number.c_str(), *env_.globals) ? 1 : 0;
    row.voice_flag = session.video() ? 0 : 1;
    row.call_datetime = session.start_time;
    // A connect time of 0 means the call was not connected, and without this test the whole end
    // time would be stored as the duration. Connected at 110 and ended at 170 gives 60.
    row.call_duration = session.connect_time != 0 ? session.end_time - session.connect_time : 0;
    // 1 is an outgoing call whatever its outcome, 2 an incoming one that ended after talking, 3 an
    // incoming one in another state.
    row.call_state = session.direction == direction_out ? 1 : session.state == state_ended_talked ? 2 : 3;
    row.end_res = end_res_of(session.result);
}

void session_manager::send_chat_record(const session_info& session, int64_t duration) const {
    void* found = nullptr;
    if (!env_.find_interface || !(found = env_.find_interface(kx::module_ids::talkpane, kx::interface_names::talkpane_interface)))
        return;
    auto* chat = static_cast<talkpane::talkpane_interface*>(found);
    const std::wstring own = std::to_wstring(user_id());
    const int32_t result = chat_result_of(session.result);
    if (session.video())
        chat->SendVideoCallRecord(e_single_chat, session.user_id.c_str(), own.c_str(), result, int32_t(duration));
    else
        chat->SendAudioCallRecord(e_single_chat, session.user_id.c_str(), own.c_str(), result, int32_t(duration));
    // The reference that find_interface handed over is given back here, after the one message is
    // sent.
    chat->release();
}

bool session_manager::chat_message_due(const session_info& session) const {
    const bool conference = env_.globals && is_conference_number(session.number.c_str(), *env_.globals);
    // The message goes out from the calling side, and just for a call dialled by user id. A call
    // to an outside number has no chat to write to.
    return session.number == session.user_id && session.direction == direction_out && !conference;
}

void session_manager::record_call(const std::wstring& number) {
    if (env_.write_call_record)
        env_.write_call_record(number);
    else
        write_call_record(number);
}

void session_manager::write_call_record(const std::wstring& number) {
    record_pair pair(env_);
    if (!pair.ready()) return;
    // The session is looked up again by number, so it must still be in the list: record first,
    // then remove_session().
    const session_info* session = find_session(number);
    if (!session) return;
    fill_record(*pair.record, *session);
    // The duration is read from the row, so fill_record() has to run before this.
    if (chat_message_due(*session)) send_chat_record(*session, pair.record->call_duration);
    pair.store->insert(pair.record);
}

void session_manager::write_call_records() {
    record_pair pair(env_);
    if (!pair.ready() || sessions_.empty()) return;
    data::icall_record_info& row = *pair.record;
    // A lone session gets a normal row with its own result; the joined row further down is for two
    // or more.
    if (sessions_.size() == 1) {
        const session_info& session = *sessions_.front();
        fill_record(row, session);
        if (chat_message_due(session)) send_chat_record(session, row.call_duration);
        pair.store->insert(&row);
        return;
    }
    std::wstring phones, names;
    bool talking = false;
    for (const auto& s : sessions_) {
        // The two lists are joined by commas in session order, for example "101,102" beside
        // "Ann,Bob".
        phones += (phones.empty() ? L"" : L",") + s->dialled_number;
        names += (names.empty() ? L"" : L",") + s->name;
        talking = talking || s->state == state_talking;
    }
    set_text(row.phone, phones);
    set_text(row.nickname, names);
    row.multi_flag = 2;
    row.voice_flag = 1;
    row.call_datetime = first_start_time_;
    // The joined row spans the whole group, from the first connect to the last end, and not the
    // sum of the single calls. These shared times are cleared by remove_session() and
    // clear_sessions(), so the row must be written before either.
    row.call_duration = first_connect_time_ != 0 ? last_end_time_ - first_connect_time_ : 0;
    row.call_state = 1;
    // The group counts as answered (0) when one session is still talking or some talk time was
    // measured, otherwise the row gets 1.
    row.end_res = talking || row.call_duration > 0 ? 0 : 1;
    pair.store->insert(&row);
}

}  // namespace qel::callpad

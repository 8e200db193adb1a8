/*
 * Records what a send handler hears as a list of events that tests can wait on, and reads back
 * stored rows and received requests for comparison. The three callbacks go through add, which
 * appends under the mutex and wakes the waiters; waitEnd and eventsOf search the same list under
 * the same mutex and return copies, so callbacks and test may run on different threads.
 */
#include "send_recorder.h"

#include "hang_guard.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/db_message.h"

namespace im_test {

// The values follow the field order of SendEvent; the thread is left empty for add to fill in.
void SendRecorder::OnThreadAttch(std::uint32_t reqid, const std::wstring& msgId) {
    add({SendEvent::Kind::attach, reqid, msgId, 0, {}, 0, {}});
}

void SendRecorder::OnSendSuccess(std::uint32_t reqid, const std::wstring& msgId, std::uint64_t msgTime) {
    add({SendEvent::Kind::success, reqid, msgId, 0, {}, msgTime, {}});
}

void SendRecorder::OnSendError(std::uint32_t reqid, const std::wstring& msgId, int code,
                               const std::wstring& text) {
    add({SendEvent::Kind::error, reqid, msgId, code, text, 0, {}});
}

void SendRecorder::add(SendEvent event) {
    // Taken here because add runs on the thread that made the callback.
    event.thread = std::this_thread::get_id();
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    changed_.notify_all();
}

std::optional<SendEvent> SendRecorder::waitEnd(std::uint32_t reqid, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    std::optional<SendEvent> found;
    // The list is searched before the first wait, so an end heard earlier is found at once. If
    // there are several ends the latest is returned; on a time-out the result is empty.
    changed_.wait_for(lock, hang_guard::limit(limit), [&] {
        for (const auto& event : events_)
            if (event.reqid == reqid && event.kind != SendEvent::Kind::attach) found = event;
        return found.has_value();
    });
    return found;
}

std::vector<SendEvent> SendRecorder::eventsOf(std::uint32_t reqid) const {
    std::lock_guard lock(mutex_);
    std::vector<SendEvent> found;
    for (const auto& event : events_)
        if (event.reqid == reqid) found.push_back(event);
    return found;
}

std::size_t SendRecorder::size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::string storedRow(const std::string& msgId) {
    // hex() keeps the two blob columns readable as text, and an empty one becomes an empty field.
    auto statement = parlo::database::message::DBMessage::getInstance()->compileSQL(
        "select msg_id, session_id, session_type, sender_id, sender_type, sender_device, msg_type, "
        "hex(msg_content), msg_time, is_read, is_offline, is_sync, send_code, hex(extend_data), custom_type, "
        "write_type from message where msg_id=?");
    statement->bind(1, msgId);
    auto result = statement->query();
    if (result->eof()) return {};
    std::string row;
    for (int column = 0; column < result->getColumnCount(); ++column)
        row += (column == 0 ? "" : "|") + result->getString(column);
    return row;
}

std::vector<proto::SendMsgRequest> sentMessages(const std::vector<loopback::LcRecord>& records) {
    std::vector<proto::SendMsgRequest> sent;
    // A record that does not parse is dropped, so the result can be shorter than the input.
    for (const auto& record : records) {
        proto::SendMsgRequest message;
        if (record.read(message)) sent.push_back(std::move(message));
    }
    return sent;
}

}  // namespace im_test

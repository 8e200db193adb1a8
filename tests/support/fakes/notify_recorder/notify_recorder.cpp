/*
 * Turns each handler callback into a Call value: the override fills the fields its arguments
 * supply, then record() adds thread and time, appends the value and wakes the waiters. Tests read
 * the result through calls(), which hands out copies, or block in waitFor() until enough calls of
 * one name are in. mutex_ guards the vector throughout, so callbacks may arrive on other threads
 * than the one that reads.
 */
#include "notify_recorder.h"

#include "hang_guard.h"

namespace sdk_fakes {

// Must run on the thread that made the callback, since get_id() takes the current one. The lock
// ends before the notification, so a woken waiter can take mutex_ at once.
void NotifyRecorder::record(Call call) {
    call.thread = std::this_thread::get_id();
    call.when = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    changed_.notify_all();
}

void NotifyRecorder::OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>& sessions,
                                         const std::list<parlo::types::FixStickInfo>& pinned) {
    Call call;
    call.name = "OnSessionListUpdate";
    call.sessions = sessions;
    call.pinned = pinned;
    record(std::move(call));
}

void NotifyRecorder::OnReceivedMessages(const std::list<parlo::types::MessageItem>& messages) {
    Call call;
    call.name = "OnReceivedMessages";
    call.messages = messages;
    record(std::move(call));
}

void NotifyRecorder::OnUserStatusUpdate(const std::list<parlo::types::UserStatus>& statuses) {
    Call call;
    call.name = "OnUserStatusUpdate";
    call.statuses = statuses;
    record(std::move(call));
}

void NotifyRecorder::OnDeviceStatusUpdate(parlo::types::DeviceType device, parlo::types::IMStatus status) {
    Call call;
    call.name = "OnDeviceStatusUpdate";
    call.device = device;
    call.status = status;
    record(std::move(call));
}

void NotifyRecorder::OnNetworkStatusUpdate(parlo::types::NetworkStatus status) {
    Call call;
    call.name = "OnNetworkStatusUpdate";
    // Stored as int so that the field's default of -1 can mean that no network status was given.
    call.networkStatus = static_cast<int>(status);
    record(std::move(call));
}

void NotifyRecorder::OnKickout(uint32_t code, int64_t time, parlo::types::DeviceType device,
                               const std::wstring& text) {
    Call call;
    call.name = "OnKickout";
    call.device = device;
    call.code = code;
    call.time = time;
    call.text = text;
    record(std::move(call));
}

void NotifyRecorder::OnRecentSessionUpdate(uint32_t sessionId, uint32_t sessionType,
                                           parlo::types::RecentSessionOption option) {
    Call call;
    call.name = "OnRecentSessionUpdate";
    call.sessionId = sessionId;
    call.sessionType = sessionType;
    call.option = option;
    record(std::move(call));
}

void NotifyRecorder::OnSessionClearAllBadge() {
    Call call;
    call.name = "OnSessionClearAllBadge";
    record(std::move(call));
}

std::vector<NotifyRecorder::Call> NotifyRecorder::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<NotifyRecorder::Call> NotifyRecorder::calls(const std::string& name) const {
    std::vector<Call> named;
    // calls() does the locking and returns a copy, so elements can be moved out here. Holding
    // mutex_ around this call would deadlock, as std::mutex is not recursive.
    for (auto& call : calls())
        if (call.name == name) named.push_back(std::move(call));
    return named;
}

bool NotifyRecorder::waitFor(const std::string& name, std::size_t count,
                             std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate runs before the first wait, so calls that arrived earlier count too, and a
    // count of 0 succeeds at once. Each wake-up recounts from the start.
    return changed_.wait_for(lock, hang_guard::limit(limit), [&] {
        std::size_t seen = 0;
        for (const auto& call : calls_) seen += call.name == name ? 1 : 0;
        return seen >= count;
    });
}

// Later waitFor() counts start from zero again, because they see just what calls_ holds.
void NotifyRecorder::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace sdk_fakes

/*
 * Declares a handler that stores its callbacks as plain values for a test to inspect afterwards or
 * wait for. The callbacks feed one private function that appends to a shared vector, and the const
 * readers copy from that vector under the same mutex. A test that reuses one recorder for several
 * steps clears it in between, since counts run over everything stored.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "parlo/handler/notify_handler.h"

namespace sdk_fakes {

// Records every call into the application's notify handler, in the order they arrive, with the
// thread that made it.
class NotifyRecorder : public parlo::handler::INotifyHandler {
public:
    // One type serves all operations, so name decides which fields carry data; the rest keep their
    // defaults. An OnKickout entry, for example, has device, code, time and text set, while its
    // lists stay empty and networkStatus stays -1.
    struct Call {
        std::string name;  // the operation, e.g. "OnKickout"
        std::thread::id thread;
        std::chrono::steady_clock::time_point when;  // real time of arrival
        std::list<parlo::types::MessageItem> messages;
        std::list<parlo::types::UserStatus> statuses;
        int networkStatus = -1;
        parlo::types::DeviceType device = parlo::types::DeviceType::Unknown;
        parlo::types::IMStatus status = parlo::types::IMStatus::Offline;
        std::uint32_t code = 0;
        std::int64_t time = 0;
        std::wstring text;
        std::uint32_t sessionId = 0;
        std::uint32_t sessionType = 0;
        parlo::types::RecentSessionOption option = parlo::types::RecentSessionOption::Unknown;
        std::list<parlo::types::RecentSessionInfo> sessions;
        std::list<parlo::types::FixStickInfo> pinned;
    };

    void OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>& sessions,
                             const std::list<parlo::types::FixStickInfo>& pinned) override;
    void OnReceivedMessages(const std::list<parlo::types::MessageItem>& messages) override;
    void OnUserStatusUpdate(const std::list<parlo::types::UserStatus>& statuses) override;
    void OnDeviceStatusUpdate(parlo::types::DeviceType device, parlo::types::IMStatus status) override;
    void OnNetworkStatusUpdate(parlo::types::NetworkStatus status) override;
    void OnKickout(uint32_t code, int64_t time, parlo::types::DeviceType device,
                   const std::wstring& text) override;
    void OnRecentSessionUpdate(uint32_t sessionId, uint32_t sessionType,
                               parlo::types::RecentSessionOption option) override;
    void OnSessionClearAllBadge() override;

    std::vector<Call> calls() const;
    std::vector<Call> calls(const std::string& name) const;
    // True once `count` calls named `name` have arrived; false after `limit` (never less than the
    // tests' floor, hang_guard.h).
    bool waitFor(const std::string& name, std::size_t count,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    void clear();

private:
    // Takes mutex_ itself, so the caller must not hold it.
    void record(Call call);

    // Mutable because the const readers lock it as well.
    mutable std::mutex mutex_;
    // Signalled after each append, but not by clear(), which can never make a wait succeed.
    mutable std::condition_variable changed_;
    std::vector<Call> calls_;
};

}  // namespace sdk_fakes

#pragma once

// What a send handler heard, and the stored rows the send tests compare.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <parlo/handler/send_message_handler.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>
#include <thread>
#include <vector>

#include "im_services_fixture.h"

namespace im_test {

struct SendEvent {
    enum class Kind { attach, success, error };
    Kind kind = Kind::attach;
    std::uint32_t reqid = 0;
    std::wstring msgId;
    int code = 0;
    std::wstring text;
    std::uint64_t time = 0;
    std::thread::id thread;  // where the handler heard it
};

class SendRecorder final : public parlo::handler::ISendMessageHandler {
public:
    void OnThreadAttch(std::uint32_t reqid, const std::wstring& msgId) override;
    void OnSendSuccess(std::uint32_t reqid, const std::wstring& msgId, std::uint64_t msgTime) override;
    void OnSendError(std::uint32_t reqid, const std::wstring& msgId, int code,
                     const std::wstring& text) override;

    // The success or failure of request `reqid`.
    std::optional<SendEvent> waitEnd(std::uint32_t reqid, std::chrono::milliseconds limit = 10s) const;
    std::vector<SendEvent> eventsOf(std::uint32_t reqid) const;
    std::size_t size() const;

private:
    void add(SendEvent event);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<SendEvent> events_;
};

// Every column of the stored message `msgId`, as text joined by '|', in column order; empty when
// there is no such row.
std::string storedRow(const std::string& msgId);

// The sent message requests the service received, keyed by nothing: in arrival order.
std::vector<proto::SendMsgRequest> sentMessages(const std::vector<loopback::LcRecord>& records);

}  // namespace im_test

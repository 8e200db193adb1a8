#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "parlo_net/pack_connection.h"

namespace pack_test {

// Installed for its lifetime. Writes are kept as whole packets.
class FakePackConnection final : public parlo::network::PackConnection {
public:
    struct Write {
        std::uint32_t reqid;
        std::uint32_t cmdid;
        std::vector<std::uint8_t> packet;
    };

    FakePackConnection();
    ~FakePackConnection() override;
    FakePackConnection(const FakePackConnection&) = delete;
    FakePackConnection& operator=(const FakePackConnection&) = delete;

    void setKeepConnected(bool keep) override;
    void startProcessing(bool login) override;
    void wakeProcessing() override;
    bool sendPack(const std::shared_ptr<parlo::network::SessionPack>& pack,
                  const std::vector<std::uint8_t>& packet) override;
    void onSendFailed(int flag, std::uint32_t connectMode) override;
    void close() override;

    // Refused writes are not recorded.
    void refuseWrites(bool refuse);
    std::vector<Write> writes() const;
    bool keepConnected() const;
    int startCount() const;
    int wakeCount() const;
    int sendFailedCount() const;
    int closeCount() const;

    // The send queue's part of one processing pass, in the processing loop's order; the
    // writes only while connected.
    static void runPass(bool connected = true);

private:
    mutable std::mutex mutex_;
    std::vector<Write> writes_;
    bool refuse_ = false;
    bool keepConnected_ = false;
    int starts_ = 0;
    int wakes_ = 0;
    int sendFailures_ = 0;
    int closes_ = 0;
};

// Empties the send queue: every pack still queued ends (cancelled) and leaves.
void drainSendQueue();

}  // namespace pack_test

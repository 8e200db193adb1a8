#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

#include "fake_pack_connection.h"
#include "parlo_core/log_capture.h"
#include "parlo_net/session_pack.h"
#include "temp_folder.h"
#include "winport/clock.h"

namespace net_test {

inline constexpr char loginKey[] = "7c0b2d96e4a5f1b3";
inline constexpr char sessionKey[] = "0123456789ABCDEF";

// A signed-in, online account with a session key and AES bodies, the login key installed, a
// manual clock and a recording connection; the send queue is emptied afterwards.
class LongConnectionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempFolder folder_;
    winport::ManualClock clock_;
    std::unique_ptr<winport::ScopedClock> scopedClock_;
    pack_test::FakePackConnection connection_;
    parlo::log::CapturingAppender log_;
};

// The results a pack's completion received, in order.
struct Completions {
    std::mutex mutex;
    std::vector<int> results;

    void attach(parlo::network::SessionPack& pack);
    std::vector<int> list();
};

// A pack without an owner: `cmdid`, `reqid` and, when not empty, `message` as its request bytes.
std::shared_ptr<parlo::network::SessionPack> makePack(std::uint32_t cmdid, std::uint32_t reqid,
                                                      std::vector<std::uint8_t> message = {});

}  // namespace net_test

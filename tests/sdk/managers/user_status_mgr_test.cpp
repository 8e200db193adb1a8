#include "parlo_managers/user_status_mgr.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "hang_guard.h"
#include "null_handlers.h"
#include "parlo_base/account_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "winport/clock.h"

namespace {

using parlo::manager::accountMgr;
using parlo::manager::userStatusMgr;
using parlo::types::DeviceType;
using parlo::types::IMStatus;
using parlo::types::UserStatus;

constexpr std::uint32_t kOwnId = 42;
constexpr std::uint32_t kOther = 7;

}  // namespace

namespace parlo::types {
bool operator==(const UserStatus& a, const UserStatus& b) {
    return a.userId == b.userId && a.deviceType == b.deviceType && a.status == b.status;
}
void PrintTo(const UserStatus& s, std::ostream* out) {
    *out << "{" << s.userId << ", " << static_cast<int>(s.deviceType) << ", " << static_cast<int>(s.status)
         << "}";
}
}  // namespace parlo::types

namespace {

// Keeps every presence report the application would get; reports arrive on pool workers.
class RecordingNotifyHandler : public sdk_fakes::NullNotifyHandler {
public:
    void OnUserStatusUpdate(const std::list<UserStatus>& statuses) override {
        std::lock_guard lock(mutex_);
        reports_.insert(reports_.end(), statuses.begin(), statuses.end());
        arrived_.notify_all();
    }
    // The first `count` reports, waiting for them as long as the pool needs.
    std::vector<UserStatus> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, hang_guard::limit(std::chrono::seconds(10)),
                          [&] { return reports_.size() >= count; });
        return reports_;
    }
    std::vector<UserStatus> reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<UserStatus> reports_;
};

class Presence : public ::testing::Test {
protected:
    void SetUp() override {
        accountMgr.setUserId(kOwnId);
        parlo::manager::handlerMgr.setHandler(handler_, nullptr, nullptr, nullptr, nullptr);
        userStatusMgr.clear();
    }
    void TearDown() override {
        userStatusMgr.clear();
        accountMgr.setUserId(0);
    }

    // The task pool's workers read the clock too and may still do so after a test ends, so the
    // clock lives as long as the process.
    static winport::ManualClock& sharedClock() {
        static auto* clock = new winport::ManualClock;
        return *clock;
    }

    std::shared_ptr<RecordingNotifyHandler> handler_ = std::make_shared<RecordingNotifyHandler>();
    winport::ManualClock& clock_ = sharedClock();
    winport::ScopedClock scoped_{clock_};
};

struct WordCase {
    std::uint32_t uid;
    std::uint32_t word;
    UserStatus expected;
};

TEST_F(Presence, CombinedPresenceOfAServerWord) {
    const WordCase cases[] = {
        {kOther, 0x021, {kOther, DeviceType::Windows, IMStatus::Online}},
        {kOther, 0x030, {kOther, DeviceType::IOS, IMStatus::Away}},
        {kOther, 0x023, {kOther, DeviceType::IOS, IMStatus::Busy}},
        {kOther, 0x003, {kOther, DeviceType::Windows, IMStatus::Away}},
        {kOther, 0x400, {kOther, DeviceType::Android, IMStatus::Offline}},
        {kOwnId, 0x400, {kOwnId, DeviceType::Android, IMStatus::Hidden}},
        {kOther, 0, {kOther, DeviceType::Unknown, IMStatus::Offline}},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word);
        userStatusMgr.setStatus(c.uid, c.word);
        EXPECT_EQ(userStatusMgr.getStatus(c.uid), c.word);
        EXPECT_EQ(userStatusMgr.getUserStatus(c.uid), c.expected);
    }
    EXPECT_EQ(userStatusMgr.getUserStatus(99), (UserStatus{99, DeviceType::Unknown, IMStatus::Offline}));
}

TEST_F(Presence, OwnOtherDevicesOfAWord) {
    const std::list<UserStatus> expected{{kOwnId, DeviceType::IOS, IMStatus::Busy},
                                         {kOwnId, DeviceType::Android, IMStatus::Away}};
    EXPECT_EQ(parlo::manager::UserStatusMgr::getDevicesStatus(0x321), expected);
}

TEST_F(Presence, MessagePresenceFallsBackToTheServerWordAfter180Seconds) {
    userStatusMgr.setStatus(kOther, 0x040);  // shown on device kind 2, offline-hidden
    userStatusMgr.setStatusByRecvMsg(kOther, 1, 1);
    EXPECT_EQ(handler_->waitFor(1),
              (std::vector<UserStatus>{{kOther, DeviceType::Windows, IMStatus::Online}}));

    clock_.advance(std::chrono::seconds(179));
    userStatusMgr.checkExpiredStatus();
    clock_.advance(std::chrono::seconds(1));
    userStatusMgr.checkExpiredStatus();
    const auto reports = handler_->waitFor(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], (UserStatus{kOther, DeviceType::IOS, IMStatus::Offline}));

    // The deadline is gone: nothing more is reported.
    clock_.advance(std::chrono::seconds(500));
    userStatusMgr.checkExpiredStatus();
    userStatusMgr.setStatusByRecvMsg(8, 1, 1);
    EXPECT_EQ(handler_->waitFor(3).size(), 3u);
    EXPECT_EQ(handler_->reports()[2], (UserStatus{8, DeviceType::Windows, IMStatus::Online}));
}

TEST_F(Presence, AlreadyShownPresenceWithoutDeadlineChangesNothing) {
    userStatusMgr.setStatus(kOther, 0x001);
    userStatusMgr.setStatusByRecvMsg(kOther, 1, 1);
    clock_.advance(std::chrono::seconds(200));
    userStatusMgr.checkExpiredStatus();
    userStatusMgr.setStatusByRecvMsg(8, 1, 1);  // a marker that the pool delivers
    EXPECT_EQ(handler_->waitFor(1), (std::vector<UserStatus>{{8, DeviceType::Windows, IMStatus::Online}}));
}

TEST_F(Presence, ServerNoticeCancelsTheDeadline) {
    userStatusMgr.setStatusByRecvMsg(kOther, 2, 1);
    ASSERT_EQ(handler_->waitFor(1).size(), 1u);
    userStatusMgr.setStatus(kOther, 0x002);
    clock_.advance(std::chrono::seconds(180));
    userStatusMgr.checkExpiredStatus();
    userStatusMgr.setStatusByRecvMsg(8, 1, 1);
    const auto reports = handler_->waitFor(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].userId, 8u);
}

TEST_F(Presence, ClearEmptiesBothMaps) {
    userStatusMgr.setStatus(kOther, 0x021);
    userStatusMgr.setStatusByRecvMsg(9, 1, 1);
    ASSERT_EQ(handler_->waitFor(1).size(), 1u);
    userStatusMgr.clear();
    EXPECT_EQ(userStatusMgr.getStatus(kOther), 0u);
    clock_.advance(std::chrono::seconds(180));
    userStatusMgr.checkExpiredStatus();
    userStatusMgr.setStatusByRecvMsg(8, 1, 1);
    const auto reports = handler_->waitFor(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].userId, 8u);
}

}  // namespace

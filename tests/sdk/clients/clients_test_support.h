#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "parlo/service/result/base_result.h"
#include "parlo_core/log_capture.h"
#include "parlo_services/result_callback.h"
#include "peers/loopback/account_services.h"
#include "peers/loopback/notification_service.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/user_account_service.h"

namespace clients_test {

// True as soon as `condition` holds; false when it still fails after `limit`.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// What the callbacks of a test received, in the order they ran, with the thread (gettid) each
// ran on.
class Deliveries {
public:
    struct Delivery {
        std::uint32_t reqid = 0;
        std::shared_ptr<parlo::service::result::BaseResult> result;
        long thread = 0;
    };

    parlo::service::ResultCallback callback();
    std::vector<Delivery> list() const;
    void clear();
    bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // The only delivery's record as `Record`; fails the test when there is not exactly one.
    template <class Record>
    std::shared_ptr<Record> only() const {
        const auto delivered = list();
        EXPECT_EQ(delivered.size(), 1u);
        return delivered.empty() ? nullptr : std::static_pointer_cast<Record>(delivered.front().result);
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Delivery> deliveries_;
};

// One loopback service per process (the SDK takes its settings once), with its store and sign-in
// desk; the test's account is signed in, every module synchronised, store and desk empty.
class ClientsTest : public ::testing::Test {
protected:
    static loopback::RpcService& service();
    static loopback::ServiceStore& store();
    static loopback::SignInDesk& desk();
    static loopback::RegistrationDesk& registration();
    static std::shared_ptr<loopback::AccountBook> accounts();
    // The service keys file the SDK and the loopback service read (both keys of the service).
    static std::string keysFile();

    void SetUp() override;
    void TearDown() override;

    static void signOut();
    // Lines of the capture that hold `text`, under function `function` (any when empty).
    std::vector<parlo::log::Record> linesWith(const std::string& text,
                                              const std::string& function = {}) const;
    // The sentinel of a check that request `reqid` did nothing more (no second delivery, no
    // further call): waits until the pool task that completed it (delivering to its callback, to
    // nobody when it had none, or only logging) has ended, then until the IM-callback thread has
    // run every callback queued by then. False when that does not come.
    bool settled(std::uint32_t reqid) const;
    // Waits as `settled` for the pool task that logged the first line holding `text` under
    // `function`.
    bool taskEndedAfter(const std::string& text, const std::string& function) const;
    // Requests started without a callback on this thread since the capture began: a step that
    // starts one (a background refresh) does so before it returns.
    std::size_t backgroundStarts() const;

    Deliveries deliveries;
    parlo::log::CapturingAppender capture;

private:
    // Waits as `settled` for the pool task that logged the first line `marks` picks (`what`, for
    // the failure's message).
    bool poolTaskEnded(const std::function<bool(const parlo::log::Record&)>& marks,
                       const std::string& what) const;
};

// A user number of this process alone, from `base` on: test processes run in parallel, and each
// user has a contacts database directory of its own.
std::uint32_t processUser(std::uint32_t base);
// Signs `user` in as the account's user and opens its contacts database with an empty user_info.
void openContactsDatabase(std::uint32_t user);
// Closes the database, removes its directory and signs the user number out.
void removeContactsDatabase(std::uint32_t user);

// Definitions with every field set, told apart by `n`.
loopback::notification_rpc::BizGroup bizGroup(int n);
loopback::notification_rpc::BizType bizType(int n, const std::string& groupCode);
loopback::notification_rpc::BizTemplate bizTemplate(int n, const std::string& typeCode);
loopback::notification_rpc::EventTemplate eventTemplate(int n, const std::string& typeCode);

}  // namespace clients_test

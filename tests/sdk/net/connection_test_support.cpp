#include "connection_test_support.h"

#include <fstream>
#include <winport/service_keys.h>

#include "connection_end.h"
#include "hang_guard.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/certificate_mgr.h"
#include "parlo_entry/long_connection_binding.h"
#include "parlo_net/long_connector.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/service_center_mgr.h"

namespace lc_test {
namespace {

using parlo::manager::accountMgr;

// The tests' own login key (tests/bin has no data/ folder), in a file that lasts the process.
void useTestKeys() {
    static TempFolder folder;
    static const bool written = [] {
        std::ofstream(folder / "service_keys.ini")
            << "[keys]\nlogin_certificate_key=lc-test-login-key-0001\n";
        return true;
    }();
    (void)written;
    winport::set_service_keys_file(folder.wide("service_keys.ini"));
}

}  // namespace

void Completions::add(Completion completion) {
    {
        std::lock_guard lock(mutex_);
        list_.push_back(completion);
    }
    changed_.notify_all();
}

std::vector<Completion> Completions::list() const {
    std::lock_guard lock(mutex_);
    return list_;
}

std::optional<Completion> Completions::waitFor(std::uint32_t reqid, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    std::optional<Completion> found;
    changed_.wait_for(lock, hang_guard::limit(limit), [&] {
        for (const auto& completion : list_)
            if (completion.reqid == reqid) found = completion;
        return found.has_value();
    });
    return found;
}

void Completions::clear() {
    std::lock_guard lock(mutex_);
    list_.clear();
}

Completions& completions() {
    static Completions instance;
    return instance;
}

std::uint32_t TestLogin::doService(int) {
    parlo::network::longConnector.resetConnect();
    const std::string bodyKey = parlo::manager::certificateMgr.createSessionKey();
    accountMgr.setSessionKey(bodyKey);
    accountMgr.setEncryptType(2);
    request->mutable_user()->set_id(kUserId);
    request->set_token(kToken);
    request->set_encrypt_method(static_cast<proto::EncryptMethod>(2));
    request->set_enc_key(bodyKey);
    createSessionPack(0);
    return send(proto::CID_Login);
}

void TestLogin::onComplete(std::shared_ptr<proto::LoginRequest>,
                           std::shared_ptr<proto::LoginResponse> reply) {
    const int code = reply ? static_cast<int>(reply->base_response().code()) : 200;
    if (code == 200) {
        accountMgr.setSessionKey(reply->session_key());
        accountMgr.setEncryptType(2);
        accountMgr.setOnline(true);
    }
    completions().add({getReqid(), proto::CID_Login, code, std::this_thread::get_id()});
}

std::uint32_t TestStatus::doService(int) {
    request->set_status(static_cast<proto::DeviceStatus>(1));
    createSessionPack(0);
    return send(proto::CID_ChangeStatus);
}

void TestStatus::onComplete(std::shared_ptr<proto::ChangeStatusRequest>,
                            std::shared_ptr<proto::ChangeStatusResponse> reply) {
    const int code = reply ? static_cast<int>(reply->base_response().code()) : 200;
    completions().add({getReqid(), proto::CID_ChangeStatus, code, std::this_thread::get_id()});
}

parlo::manager::EngineTimings shortTimings() {
    parlo::manager::EngineTimings timings;
    timings.keepAlive = 400ms;
    timings.reconnectWaitTwoLeft = 400ms;
    timings.reconnectWaitOneLeft = 200ms;
    timings.reconnectWaitOther = 800ms;
    timings.connectTimeout = 1000ms;
    timings.sendTimeout = 1000ms;
    timings.incompletePacket = 2000ms;
    timings.receiveWait = 200ms;
    timings.processWait = 200ms;
    return timings;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return hang_guard::poll_until(condition, limit, 5ms);
}

void ConnectionTest::SetUp() {
    useTestKeys();
    savedTimings_ = parlo::manager::engineTimings();
    setTimings(shortTimings());
    accounts_->add({kUserId, kToken, "privatekey-10001"});
    service_ = std::make_unique<loopback::LongConnectionService>(accounts_);
    service_->set_default_reply_code(200);
    ASSERT_TRUE(service_->start()) << service_->last_error();
    parlo::manager::hostServiceMgr.setLongAvailableHost("127.0.0.1", service_->port());
    parlo::manager::handlerMgr.setHandler(notices_, nullptr, nullptr, nullptr, nullptr);
    parlo::manager::serviceCenterMgr.init();
    parlo::entry::bindLongConnection();
    accountMgr.setUserId(static_cast<std::int32_t>(kUserId));
    accountMgr.setAuthenticated(true);
    accountMgr.setStatus(1);
    completions().clear();
}

void ConnectionTest::TearDown() {
    stopConnection();
    service_->stop();
    parlo::manager::hostServiceMgr.setLongAvailableHost("", 0);
    accountMgr.reset(false);
    parlo::manager::setEngineTimings(savedTimings_);
}

void ConnectionTest::setTimings(const parlo::manager::EngineTimings& timings) {
    parlo::manager::setEngineTimings(timings);
}

std::uint32_t ConnectionTest::startLogin() {
    return parlo::manager::serviceCenterMgr.doServiceNoCB<TestLogin>(++nextTag_);
}

void ConnectionTest::login() {
    const std::uint32_t reqid = startLogin();
    ASSERT_NE(reqid, 0u);
    const auto done = completions().waitFor(reqid);
    ASSERT_TRUE(done.has_value());
    ASSERT_EQ(done->code, 200);
    ASSERT_TRUE(accountMgr.isOnline());
}

std::uint32_t ConnectionTest::startStatus() {
    return parlo::manager::serviceCenterMgr.doServiceNoCB<TestStatus>(++nextTag_);
}

void ConnectionTest::stopConnection() {
    EXPECT_TRUE(connection_end::endConnection());
}

std::size_t ConnectionTest::receivedCount(std::uint16_t command, bool response) const {
    std::size_t count = 0;
    for (const auto& record : service_->records())
        if (record.direction == loopback::LcRecord::Direction::received && record.command == command &&
            record.response == response)
            ++count;
    return count;
}

}  // namespace lc_test

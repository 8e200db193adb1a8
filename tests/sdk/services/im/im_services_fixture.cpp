#include "im_services_fixture.h"

#include <filesystem>
#include <future>
#include <parlo/types/message.h>

#include "connection_end.h"
#include "hang_guard.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/utils.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_entry/long_connection_binding.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/im/login_service.h"
#include "parlo_services/im/logout_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_storage/storage_mgr.h"
#include "parlo_tables/db_message.h"

namespace im_test {
namespace {

using parlo::manager::accountMgr;

std::vector<std::string> rowsOf(const std::string& sql) {
    std::vector<std::string> rows;
    auto statement = parlo::database::message::DBMessage::getInstance()->compileSQL(sql);
    for (auto result = statement->query(); !result->eof(); result->nextRow()) {
        std::string row;
        for (int column = 0; column < result->getColumnCount(); ++column)
            row += (column == 0 ? "" : ",") + result->getString(column);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

parlo::service::ResultCallback Deliveries::callback() {
    return [this](std::uint32_t reqid, std::shared_ptr<parlo::service::result::BaseResult> result) {
        Delivery delivery{reqid, std::move(result), std::this_thread::get_id()};
        std::function<void(const Delivery&)> action;
        {
            std::lock_guard lock(mutex_);
            action = action_;
        }
        if (action) action(delivery);
        {
            std::lock_guard lock(mutex_);
            list_.push_back(delivery);
        }
        changed_.notify_all();
    };
}

void Deliveries::onDelivery(std::function<void(const Delivery&)> action) {
    std::lock_guard lock(mutex_);
    action_ = std::move(action);
}

std::optional<Delivery> Deliveries::waitFor(std::uint32_t reqid, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    std::optional<Delivery> found;
    changed_.wait_for(lock, hang_guard::limit(limit), [&] {
        for (const auto& delivery : list_)
            if (delivery.reqid == reqid) found = delivery;
        return found.has_value();
    });
    return found;
}

std::size_t Deliveries::count(std::uint32_t reqid) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& delivery : list_) count += delivery.reqid == reqid ? 1 : 0;
    return count;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return hang_guard::poll_until(condition, limit, 5ms);
}

bool imCallbacksRanSoFar(std::chrono::milliseconds limit) {
    // Shared with the marker, which may run after a wait that gave up.
    const auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    parlo::manager::taskPoolMgr.callbackByIM([ran] { ran->set_value(); });
    return done.wait_for(hang_guard::limit(limit)) == std::future_status::ready;
}

parlo::manager::EngineTimings ImServicesTest::shortTimings() {
    parlo::manager::EngineTimings timings;
    timings.keepAlive = 2000ms;
    timings.reconnectWaitTwoLeft = 400ms;
    timings.reconnectWaitOneLeft = 200ms;
    timings.reconnectWaitOther = 800ms;
    timings.connectTimeout = 1000ms;
    timings.sendTimeout = 1000ms;
    timings.receiveWait = 200ms;
    timings.processWait = 200ms;
    timings.sessionListRetry = 300ms;
    return timings;
}

std::string ImServicesTest::databaseFolder() {
    return parlo::manager::configMgr.getUserPath(kUser, parlo::manager::ConfigMgr::databaseFolder);
}

void ImServicesTest::SetUp() {
    message_database_test::databaseSandbox();
    savedTimings_ = parlo::manager::engineTimings();
    parlo::manager::setEngineTimings(shortTimings());
    accounts_->add({kUser, kToken, "privatekey-00042-abcdef"});
    service_ = std::make_unique<loopback::LongConnectionService>(accounts_);
    service_->set_default_reply_code(200);
    ASSERT_TRUE(service_->start()) << service_->last_error();
    parlo::manager::hostServiceMgr.setLongAvailableHost("127.0.0.1", service_->port());
    parlo::manager::handlerMgr.setHandler(notices_, nullptr, nullptr, nullptr, nullptr);
    parlo::manager::serviceCenterMgr.init();
    parlo::entry::bindLongConnection();
    accountMgr.setUserId(static_cast<std::int32_t>(kUser));
    accountMgr.setToken(kToken);
    accountMgr.setPrivateKey("privatekey-00042-abcdef");
    accountMgr.setAuthenticated(true);
}

void ImServicesTest::TearDown() {
    deliveries_.onDelivery(nullptr);
    EXPECT_TRUE(connection_end::endConnection());
    // IM_TEST_LOG=1 prints a failed test's SDK log, the stop's lines among it.
    if (HasFailure() && std::getenv("IM_TEST_LOG"))
        for (const auto& record : log_.records())
            std::fprintf(stderr, "%s: %s\n", record.function.c_str(), record.message.c_str());
    service_->stop();
    parlo::manager::hostServiceMgr.setLongAvailableHost("", 0);
    parlo::manager::syncInfoMgr.clearSyncInfoCache();
    parlo::manager::StorageMgr::closeDB();
    std::filesystem::remove_all(databaseFolder());
    accountMgr.reset(false);
    accountMgr.setSessionListLoaded(false);
    accountMgr.saveLastLoginUid(0);
    parlo::manager::setEngineTimings(savedTimings_);
}

ImServicesTest::LoginStart ImServicesTest::startLogin(parlo::types::IMStatus status) {
    // The facade's own id comes from the request centre's counter, as the facades take it: an id
    // of a count of our own met the centre's ids once a process had made that many requests.
    const std::uint32_t callerId = parlo::common::Utils::nextRequestId();
    return {callerId, parlo::manager::serviceCenterMgr.doService<parlo::service::im::LoginService>(
                          deliveries_.callback(), callerId, status)};
}

void ImServicesTest::login() {
    ASSERT_NE(startLogin().reqid, 0u);
    ASSERT_TRUE(notices_->waitFor("OnSessionListUpdate", 1));
    notices_->clear();
}

std::uint32_t ImServicesTest::startLogout() {
    return parlo::manager::serviceCenterMgr.doService<parlo::service::im::LogoutService>(
        deliveries_.callback());
}

std::vector<loopback::LcRecord> ImServicesTest::received(std::uint16_t command) const {
    std::vector<loopback::LcRecord> found;
    for (const auto& record : service_->records())
        if (record.direction == loopback::LcRecord::Direction::received && record.command == command &&
            !record.response)
            found.push_back(record);
    return found;
}

bool ImServicesTest::waitReceived(std::uint16_t command, std::size_t count,
                                  std::chrono::milliseconds limit) const {
    return eventually([&] { return received(command).size() >= count; }, limit);
}

void ImServicesTest::replyWith(std::uint16_t command, std::string reply) {
    service_->on_request(command, [reply](const loopback::LcRequest&) { return reply; });
}

proto::MsgPayload textPayload(const std::string& msgId, std::uint32_t from) {
    proto::MsgPayload message;
    message.set_msg_id(msgId);
    message.mutable_from()->set_id(from);
    message.mutable_from()->set_session_type(1);
    proto::UserInfo* receiver = message.add_to();
    receiver->set_id(kUser);
    receiver->set_session_type(1);
    message.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    message.set_content(
        message_database_test::richText({L"hello " + std::wstring(msgId.begin(), msgId.end())}));
    return message;
}

proto::MsgPayload recallPayload(const std::string& msgId, std::uint64_t recalledTime, std::uint32_t from) {
    proto::MsgPayload message = textPayload(msgId, from);
    auto recall = std::make_shared<parlo::types::MessageRecall>();
    recall->msgTime = recalledTime;
    std::string content;
    parlo::common::MessageUtils::MessageSerializeToProtobufBuffer(content, recall);
    message.set_msg_type(proto::MSG_TYPE_RECALL);
    message.set_content(content);
    return message;
}

std::vector<std::string> syncRanges(std::uint32_t peer) {
    return rowsOf("select begin_time, end_time, has_more from sync_info where session_id=" +
                  std::to_string(peer) + " order by begin_time");
}

std::vector<std::string> fullTextRowids() {
    return rowsOf("select rowid from message_fts order by rowid");
}

std::vector<std::string> richTextRowids() {
    return rowsOf("select rowid from message where msg_type=" + std::to_string(proto::MSG_TYPE_RICH_TEXT) +
                  " order by rowid");
}

std::vector<std::string> storedMessages(std::uint32_t peer) {
    std::vector<std::string> rows;
    for (const auto& row : rowsOf("select msg_id, msg_time from message where session_id=" +
                                  std::to_string(peer) + " order by msg_time")) {
        const auto comma = row.find(',');
        rows.push_back(row.substr(0, comma) + "@" + row.substr(comma + 1));
    }
    return rows;
}

}  // namespace im_test

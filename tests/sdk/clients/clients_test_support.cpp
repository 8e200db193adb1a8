#include "clients_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <unistd.h>

#include "background_starts.h"
#include "hang_guard.h"
#include "null_handlers.h"
#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/db_user.h"
#include "winport/service_keys.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t userId = 5151;
const std::string token = "clients-token-of-account-5151";
const std::string privateKey = "key-of-5151-abcdefghij";

struct Peer {
    std::shared_ptr<loopback::AccountBook> accounts = std::make_shared<loopback::AccountBook>();
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> desk = std::make_shared<loopback::SignInDesk>();
    std::shared_ptr<loopback::RegistrationDesk> registration = std::make_shared<loopback::RegistrationDesk>();
    loopback::RpcService service{accounts};
    // One file per process: ctest runs the suite's tests in parallel processes.
    std::filesystem::path keys = std::filesystem::temp_directory_path() /
                                 ("sdk_clients_test_keys_" + std::to_string(getpid()) + ".ini");

    ~Peer() { std::filesystem::remove(keys); }

    Peer() {
        std::ofstream(keys) << "[keys]\nlogin_certificate_key=clients-login-key-16\noriginally_user_key="
                            << loopback::kOriginallyUserKey << "\n";
        winport::set_service_keys_file(keys.wstring());
        accounts->add({userId, token, privateKey});
        loopback::install_notice_services(service, store);
        loopback::install_account_services(service, store, desk, accounts);
        loopback::install_user_account_service(service, store, desk, registration);
        if (!service.start()) ADD_FAILURE() << service.last_error();
        SDKSettings settings;
        settings.server_host = L"127.0.0.1";
        settings.server_port = service.port();
        settings.sid = L"sid";
        settings.user_data_path = (std::filesystem::temp_directory_path() / "sdk_clients_test").wstring();
        if (!parlo::manager::configMgr.init(settings)) ADD_FAILURE() << "settings refused";
        parlo::manager::setEngineTimings({.rpcSocketTimeout = 5s});
    }
};

Peer& peer() {
    static Peer instance;
    return instance;
}

// The functions under which the request centre's deliveries log a request's outcome as handed on.
constexpr std::string_view handingOn[] = {"parlo::manager::HandlerMgr::callback",
                                          "parlo::manager::HandlerMgr::callbackByIM",
                                          "parlo::manager::HandlerMgr::callbackByPool"};

// A line that tells request `mark`'s outcome on the thread that completed it: the request's own
// completion line (also of a request that only logs), or the centre's handing on.
bool tellsOutcome(const parlo::log::Record& record, const std::string& mark) {
    return record.message.starts_with(mark) &&
           (record.function.ends_with("::onCompleted") ||
            std::find(std::begin(handingOn), std::end(handingOn), record.function) != std::end(handingOn));
}

// What the pool logs once a task has returned.
constexpr std::string_view taskEnded = "invoke task end...";

// The first record from `from` on that `matches`.
template <class Matches>
std::optional<std::size_t> firstFrom(const std::vector<parlo::log::Record>& records, std::size_t from,
                                     Matches matches) {
    const auto found =
        std::find_if(records.begin() + static_cast<std::ptrdiff_t>(std::min(from, records.size())),
                     records.end(), matches);
    if (found == records.end()) return std::nullopt;
    return static_cast<std::size_t>(found - records.begin());
}

// Waits until the IM-callback thread has run everything queued before this call.
bool imCallbacksRanSoFar() {
    // Shared with the marker, which may run after a wait that gave up.
    const auto ran = std::make_shared<std::promise<void>>();
    std::future<void> done = ran->get_future();
    parlo::manager::taskPoolMgr.callbackByIM([ran] { ran->set_value(); });
    return done.wait_for(hang_guard::limit(std::chrono::seconds(10))) == std::future_status::ready;
}

}  // namespace

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return hang_guard::poll_until(condition, limit);
}

parlo::service::ResultCallback Deliveries::callback() {
    return [this](std::uint32_t reqid, std::shared_ptr<parlo::service::result::BaseResult> result) {
        std::lock_guard lock(mutex_);
        deliveries_.push_back({reqid, std::move(result), static_cast<long>(gettid())});
        changed_.notify_all();
    };
}

std::vector<Deliveries::Delivery> Deliveries::list() const {
    std::lock_guard lock(mutex_);
    return deliveries_;
}

void Deliveries::clear() {
    std::lock_guard lock(mutex_);
    deliveries_.clear();
}

bool Deliveries::waitFor(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, hang_guard::limit(limit), [&] { return deliveries_.size() >= count; });
}

loopback::RpcService& ClientsTest::service() {
    return peer().service;
}

loopback::ServiceStore& ClientsTest::store() {
    return *peer().store;
}

loopback::SignInDesk& ClientsTest::desk() {
    return *peer().desk;
}

loopback::RegistrationDesk& ClientsTest::registration() {
    return *peer().registration;
}

std::shared_ptr<loopback::AccountBook> ClientsTest::accounts() {
    return peer().accounts;
}

std::string ClientsTest::keysFile() {
    return peer().keys.string();
}

void ClientsTest::SetUp() {
    service().set_fault(loopback::RpcFault::none());
    service().set_reply_delay(0ms);
    parlo::manager::handlerMgr.setHandler(std::make_shared<sdk_fakes::NullNotifyHandler>(),
                                          std::make_shared<sdk_fakes::NullUserSyncHandler>(), nullptr,
                                          nullptr, nullptr);
    parlo::manager::accountMgr.setToken(token);
    parlo::manager::accountMgr.setPrivateKey(privateKey);
    parlo::manager::accountMgr.setAuthenticated(true);
    parlo::manager::syncVersionMgr.setAllModuleSyncStatus(2);
    store().clear();
    desk().clear();
    registration().clear();
}

void ClientsTest::TearDown() {
    service().set_fault(loopback::RpcFault::none());
    service().set_reply_delay(0ms);
    signOut();
}

void ClientsTest::signOut() {
    parlo::manager::accountMgr.setAuthenticated(false);
}

std::vector<parlo::log::Record> ClientsTest::linesWith(const std::string& text,
                                                       const std::string& function) const {
    std::vector<parlo::log::Record> found;
    for (const auto& record : capture.records())
        if (record.message.find(text) != std::string::npos &&
            (function.empty() || record.function == function))
            found.push_back(record);
    return found;
}

bool ClientsTest::settled(std::uint32_t reqid) const {
    const std::string mark = " reqid=" + std::to_string(reqid) + ",";
    return poolTaskEnded([&](const parlo::log::Record& record) { return tellsOutcome(record, mark); },
                         "request " + std::to_string(reqid) + "'s outcome");
}

bool ClientsTest::taskEndedAfter(const std::string& text, const std::string& function) const {
    return poolTaskEnded(
        [&](const parlo::log::Record& record) {
            return record.function == function && record.message.find(text) != std::string::npos;
        },
        "\"" + text + "\" under " + function);
}

bool ClientsTest::poolTaskEnded(const std::function<bool(const parlo::log::Record&)>& marks,
                                const std::string& what) const {
    const bool ended = hang_guard::poll_until(
        [&] {
            const auto records = capture.records();
            const auto marked = firstFrom(records, 0, marks);
            if (!marked) return false;
            const long worker = records[*marked].threadId;
            return firstFrom(records, *marked + 1,
                             [&](const parlo::log::Record& record) {
                                 return record.threadId == worker && record.message.starts_with(taskEnded);
                             })
                .has_value();
        },
        std::chrono::seconds(10));
    if (!ended) ADD_FAILURE() << "no end of the pool task that logged " << what;
    return ended && imCallbacksRanSoFar();
}

std::size_t ClientsTest::backgroundStarts() const {
    return ::backgroundStarts(capture);
}

std::uint32_t processUser(std::uint32_t base) {
    return base + static_cast<std::uint32_t>(getpid()) % 100000;
}

void openContactsDatabase(std::uint32_t user) {
    parlo::manager::accountMgr.setUserId(static_cast<std::int32_t>(user));
    ASSERT_TRUE(parlo::database::user::DBUser::getInstance()->initDB(user));
    ASSERT_TRUE(parlo::database::user::DBUser::getInstance()->execSql("delete from user_info"));
}

void removeContactsDatabase(std::uint32_t user) {
    parlo::database::user::DBUser::getInstance()->closeDB();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "sdk_clients_test" /
                                std::to_string(user));
    parlo::manager::accountMgr.setUserId(0);
}

loopback::notification_rpc::BizGroup bizGroup(int n) {
    loopback::notification_rpc::BizGroup group;
    group.groupName = "group " + std::to_string(n);
    group.groupCode = "G" + std::to_string(n);
    group.groupType = static_cast<std::int16_t>(n);
    group.groupImgUrl = "https://img.example/g" + std::to_string(n);
    group.titleShowFortmat = 2;
    group.maxShowSize = 9;
    group.version = static_cast<std::int16_t>(n + 1);
    group.__set_remark("remark " + std::to_string(n));
    group.id = 100 + n;
    group.roleType = 1;
    return group;
}

loopback::notification_rpc::BizType bizType(int n, const std::string& groupCode) {
    loopback::notification_rpc::BizType type;
    type.bizGroupCode = groupCode;
    type.typeName = "type " + std::to_string(n);
    type.typeCode = "T" + std::to_string(n);
    type.aggregateFlag = 1;
    type.aggregateNum = 3;
    type.pcRemindType = 2;
    type.mobileRemindType = 1;
    type.pcContentShowFormat = 4;
    type.titleShowFortmat = 5;
    type.maxShowSize = 6;
    type.typeImgUrl = "https://img.example/t" + std::to_string(n);
    type.__set_prefixUrl("https://prefix.example/");
    type.expiredDays = 30;
    type.version = static_cast<std::int16_t>(n);
    type.id = 200 + n;
    type.roleType = 2;
    return type;
}

loopback::notification_rpc::BizTemplate bizTemplate(int n, const std::string& typeCode) {
    loopback::notification_rpc::BizTemplate made;
    made.bizTypeCode = typeCode;
    made.templateName = "template " + std::to_string(n);
    made.templateCode = "B" + std::to_string(n);
    made.organizationRelation = 1;
    made.multiLimit = 4;
    made.feedbackFlag = 1;
    made.reminder = ::pro::ferlo::cross::shared::service::Reminder::REMINDER_YES;
    made.count = 7;
    made.__set_pointUrl("https://point.example/" + std::to_string(n));
    made.contentLengthLimit = 500;
    made.version = static_cast<std::int16_t>(n);
    return made;
}

loopback::notification_rpc::EventTemplate eventTemplate(int n, const std::string& typeCode) {
    loopback::notification_rpc::EventTemplate made;
    made.bizTypeCode = typeCode;
    made.eventName = "event " + std::to_string(n);
    made.eventCode = "E" + std::to_string(n);
    made.__set_contentFormat("{name} joined");
    made.actionType = 3;
    made.reminder = ::pro::ferlo::cross::shared::service::Reminder::REMINDER_YES;
    made.count = 2;
    made.feedbackFlag = 1;
    made.version = static_cast<std::int16_t>(n);
    return made;
}

}  // namespace clients_test

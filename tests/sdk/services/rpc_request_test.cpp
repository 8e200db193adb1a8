// RPC requests against the loopback service on 127.0.0.1. Settings are taken once per process,
// so one service serves every test of the process.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "background_starts.h"
#include "engine_test_support.h"
#include "hang_guard.h"
#include "null_handlers.h"
#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/log_capture.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_enter_info.h"
#include "peers/loopback/rpc_service.h"
#include "rpc_test_requests.h"

namespace services_test {
namespace {

using namespace std::chrono_literals;
using loopback::RpcFault;
using parlo::manager::accountMgr;
using parlo::manager::serviceCenterMgr;
using parlo::manager::syncVersionMgr;

const std::string token = "rpc-token-of-account-4242";
const std::string privateKey = "key-of-4242-0123456789";

using sdk_fakes::NullNotifyHandler;
using sdk_fakes::NullUserSyncHandler;

// Answers getUserInfos with the code and text the test sets.
class UserHandler : public rpc_user::UserServiceNull {
public:
    std::atomic<int> code{200};
    void getUserInfos(rpc_user::UserInfosResult& result, const std::vector<int32_t>&) override {
        result.resultcode = code;
        result.resultmsg = code == 200 ? "ok" : "forbidden";
    }
};

struct Peer {
    std::shared_ptr<loopback::AccountBook> accounts = std::make_shared<loopback::AccountBook>();
    loopback::RpcService service{accounts};
    std::shared_ptr<UserHandler> users = std::make_shared<UserHandler>();

    Peer() {
        accounts->add({4242, token, privateKey});
        service.install<rpc_user::UserServiceIf>(users);
        if (!service.start()) ADD_FAILURE() << service.last_error();
        SDKSettings settings;
        settings.server_host = L"127.0.0.1";
        settings.server_port = service.port();
        settings.sid = L"sid";
        settings.user_data_path = (std::filesystem::temp_directory_path() / "rpc_request_test").wstring();
        if (!parlo::manager::configMgr.init(settings)) ADD_FAILURE() << "settings refused";
    }
};

Peer& peer() {
    static Peer instance;
    return instance;
}

class RpcRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        peer().service.set_fault(RpcFault::none());
        peer().service.set_reply_delay(0ms);
        peer().users->code = 200;
        parlo::manager::handlerMgr.setHandler(std::make_shared<NullNotifyHandler>(),
                                              std::make_shared<NullUserSyncHandler>(), nullptr, nullptr,
                                              nullptr);
        accountMgr.setToken(token);
        accountMgr.setPrivateKey(privateKey);
        accountMgr.setAuthenticated(true);
        syncVersionMgr.setAllModuleSyncStatus(2);
    }
    void TearDown() override {
        peer().service.set_fault(RpcFault::none());
        peer().service.set_reply_delay(0ms);
        accountMgr.setAuthenticated(false);
    }

    std::size_t callsOf(const std::string& method) const {
        std::size_t count = 0;
        for (const auto& call : peer().service.calls()) count += call.method == method ? 1 : 0;
        return count;
    }

    Deliveries deliveries;
    ScopedEngineTimings timings{parlo::manager::EngineTimings{.rpcSocketTimeout = 5s}};
};

std::size_t linesContaining(const parlo::log::CapturingAppender& capture, const std::string& text) {
    std::size_t count = 0;
    for (const auto& record : capture.records())
        count += record.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(RpcRequestTest, AuthenticatedCallIsEncryptedAndItsReplyReachesTheCallbackOnItsWorker) {
    const std::size_t before = callsOf("getUserInfos");
    const std::uint32_t reqid = serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 7);
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(deliveries.waitFor(1));

    const auto delivered = deliveries.list().front();
    EXPECT_EQ(delivered.reqid, reqid);
    EXPECT_EQ(delivered.resultcode, 200);
    EXPECT_EQ(delivered.resultmsg, L"ok");
    EXPECT_EQ(delivered.thread, lastWorker().load());
    EXPECT_NE(delivered.thread, std::this_thread::get_id());

    const auto calls = peer().service.calls();
    ASSERT_EQ(callsOf("getUserInfos"), before + 1);
    const auto& call = calls.back();
    EXPECT_EQ(call.service, "ZedorAveruvUserService");
    EXPECT_TRUE(call.encrypted);
    EXPECT_EQ(call.seqid, static_cast<std::int32_t>(reqid));
}

TEST_F(RpcRequestTest, WithoutLoginOnlyNoLoginMethodsGoOutAndThoseUnencrypted) {
    accountMgr.setAuthenticated(false);
    ASSERT_NE(serviceCenterMgr.doService<GetConfigsNoLogin>(deliveries.callback(), 3), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_NE(deliveries.list()[0].resultcode, 60010);
    const auto call = peer().service.wait_for_call("getConfigsNoLogin", hang_guard::limit(1s));
    ASSERT_TRUE(call.has_value());
    EXPECT_FALSE(call->encrypted);

    const std::size_t before = peer().service.calls().size();
    const std::uint32_t refused = serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 7);
    ASSERT_NE(refused, 0u);
    ASSERT_TRUE(endedRequests().waitFor(refused));
    ASSERT_EQ(deliveries.count(), 2u);
    EXPECT_EQ(deliveries.list()[1].resultcode, 60010);
    EXPECT_EQ(deliveries.list()[1].resultmsg, L"你当前尚未登录, 请先登录后再进行操作!");
    EXPECT_EQ(peer().service.calls().size(), before);
}

TEST_F(RpcRequestTest, FaultyRepliesEndWithTheirCodesAndTexts) {
    struct Case {
        const char* name;
        RpcFault fault;
        int code;
        std::wstring text;
    };
    const std::wstring disconnected = L"从服务器读取数据失败, 与服务器的连接已断开.";
    const Case cases[] = {
        {"length 10", RpcFault::reply_length(10), 60101, L"服务器返回的数据异常, 无法正常解析."},
        {"length 11 is read", RpcFault::reply_length(11), 60101, disconnected},
        {"length 20 MiB is read", RpcFault::reply_length(20971520), 60101, disconnected},
        {"length above 20 MiB", RpcFault::reply_length(20971521), 60101, L"too many data."},
        {"close after the length", RpcFault::close_after_length(), 60101, disconnected},
        {"declared 4 GiB uncompressed", RpcFault::uncompressed_length(0xFFFFFFFFu), 60101,
         L"已从服务器读取到数据. 但是数据解析失败!"},
        {"declared length not the inflated one", RpcFault::uncompressed_length(3), 60100,
         L"uncompress data size incorrect."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer().service.set_fault(c.fault);
        Deliveries local;
        ASSERT_NE(serviceCenterMgr.doService<GetUserInfos>(local.callback(), 7), 0u);
        ASSERT_TRUE(local.waitFor(1));
        EXPECT_EQ(local.list()[0].resultcode, c.code);
        EXPECT_EQ(local.list()[0].resultmsg, c.text);
    }
}

TEST_F(RpcRequestTest, ExceptionReplyIsADataErrorWithOneErrorLine) {
    parlo::log::CapturingAppender capture;
    peer().service.set_fault(RpcFault::exception("service exploded"));
    ASSERT_NE(serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 7), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.list()[0].resultcode, 60101);
    EXPECT_EQ(deliveries.list()[0].resultmsg, L"数据异常, 序列化失败!");
    EXPECT_EQ(linesContaining(capture, "apache::thrift::TApplicationException: service exploded"), 1u);
}

TEST_F(RpcRequestTest, DisabledModuleIsRefusedOnTheWorker) {
    parlo::log::CapturingAppender capture;
    const std::size_t before = peer().service.calls().size();
    ASSERT_NE(serviceCenterMgr.doService<GetGroupInfo>(deliveries.callback(), 5), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.list()[0].resultcode, 60001);
    EXPECT_TRUE(capture.contains("ZedorAveruvGroupService is disabled!!!!"));
    EXPECT_EQ(peer().service.calls().size(), before);
}

// A request refused before its exchange whose completion only logs delivers nothing: the engine
// still takes it off the table, so the next identical request runs instead of joining it.
TEST_F(RpcRequestTest, ARequestThatDeliversNothingLeavesTheTableAndTheNextIdenticalOneRuns) {
    for (const bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback ? "with a callback" : "without a callback");
        const auto start = [&] {
            return withCallback ? serviceCenterMgr.doService<LoggedUserInfos>(deliveries.callback(), 21)
                                : serviceCenterMgr.doServiceNoCB<LoggedUserInfos>(21);
        };
        parlo::log::CapturingAppender capture;
        const std::size_t before = callsOf("getUserInfos");
        parlo::manager::handlerMgr.setHandler(std::make_shared<NullNotifyHandler>(), nullptr, nullptr,
                                              nullptr, nullptr);
        const std::uint32_t refused = start();
        ASSERT_NE(refused, 0u);
        ASSERT_TRUE(eventually([&] { return capture.contains("ZedorAveruvUserService is disabled!!!!"); }));
        EXPECT_TRUE(eventually([&] { return !serviceCenterMgr.exists(refused); }));

        SetUp();
        const std::uint32_t next = start();
        EXPECT_NE(next, refused);
        EXPECT_TRUE(eventually([&] { return callsOf("getUserInfos") == before + 1; }));
        ASSERT_TRUE(endedRequests().waitFor(next));
        EXPECT_EQ(deliveries.list().size(), 0u);
    }
}

TEST_F(RpcRequestTest, PendingModuleSyncHoldsTheCallUntilItIsSetOrTheWaitEnds) {
    syncVersionMgr.setModuleSyncStatus(parlo::manager::SyncVersionMgr::user, 0);
    {
        ScopedEngineTimings longWait{{.moduleSyncWait = 30s, .rpcSocketTimeout = 5s}};
        const std::size_t before = callsOf("getUserInfos");
        ASSERT_NE(serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 8), 0u);
        // A call of no module, started behind it, is answered while it still waits.
        Deliveries behind;
        const std::uint32_t unheld = serviceCenterMgr.doService<GetConfigsNoLogin>(behind.callback(), 4);
        ASSERT_NE(unheld, 0u);
        ASSERT_TRUE(endedRequests().waitFor(unheld));
        EXPECT_EQ(behind.count(), 1u);
        EXPECT_EQ(deliveries.count(), 0u);
        EXPECT_EQ(callsOf("getUserInfos"), before);
        syncVersionMgr.setModuleSyncStatus(parlo::manager::SyncVersionMgr::user, 1);
        ASSERT_TRUE(deliveries.waitFor(1));
        EXPECT_EQ(deliveries.list()[0].resultcode, 200);
    }
    syncVersionMgr.setModuleSyncStatus(parlo::manager::SyncVersionMgr::user, 0);
    parlo::log::CapturingAppender capture;
    ScopedEngineTimings shortWait{{.moduleSyncWait = 100ms, .rpcSocketTimeout = 5s}};
    ASSERT_NE(serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 9), 0u);
    ASSERT_TRUE(deliveries.waitFor(2));
    EXPECT_EQ(deliveries.list()[1].resultcode, 200);
    EXPECT_TRUE(capture.contains("user sync wait_for timeout!!!"));
}

TEST_F(RpcRequestTest, CancelWhileTheReplyIsDelayedEndsCancelled) {
    peer().service.set_reply_delay(30s);
    const std::size_t before = callsOf("getUserInfos");
    const std::uint32_t reqid = serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 10);
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(eventually([&] { return callsOf("getUserInfos") > before; }));
    serviceCenterMgr.cancelTask(reqid);
    ASSERT_TRUE(endedRequests().waitFor(reqid));
    ASSERT_EQ(deliveries.count(), 1u);
    EXPECT_EQ(deliveries.list()[0].resultcode, 60002);
    EXPECT_EQ(deliveries.list()[0].resultmsg, L"操作已取消");
}

TEST_F(RpcRequestTest, ServerCodeReachesTheCallerWithOneErrorLine) {
    parlo::log::CapturingAppender capture;
    peer().users->code = 403;
    ASSERT_NE(serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 11), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.list()[0].resultcode, 403);
    EXPECT_EQ(deliveries.list()[0].resultmsg, L"forbidden");
    EXPECT_EQ(linesContaining(capture, " resultcode=403,"), 1u);

    capture.clear();
    peer().users->code = 200;
    ASSERT_NE(serviceCenterMgr.doService<GetUserInfos>(deliveries.callback(), 12), 0u);
    ASSERT_TRUE(deliveries.waitFor(2));
    EXPECT_EQ(linesContaining(capture, " resultcode="), 0u);
}

// Without an enterprise handler the started download ends on its worker as disabled, which its
// log line shows.
TEST_F(RpcRequestTest, EnterpriseNeverDownloadedStartsItsDownloadWhenAsked) {
    using parlo::service::BaseServiceThrift;
    parlo::log::CapturingAppender capture;
    auto* contacts = parlo::database::user::DBUser::getInstance();
    ASSERT_TRUE(contacts->initDB(31));
    ASSERT_TRUE(parlo::database::user::TEnterInfo::getInstance()->insertEnter(31));
    ASSERT_TRUE(parlo::database::user::TEnterInfo::getInstance()->setDownloadTime(31, 1700000000000));
    struct CloseContacts {
        parlo::database::user::DBUser* db;
        ~CloseContacts() { db->closeDB(); }
    } closeContacts{contacts};
    // A download is started, when it is, before the check returns.
    EXPECT_FALSE(BaseServiceThrift::checkEnterNeedDownload(31, true));
    EXPECT_TRUE(BaseServiceThrift::checkEnterNeedDownload(32, false));
    EXPECT_EQ(backgroundStarts(capture), 0u);

    EXPECT_TRUE(BaseServiceThrift::checkEnterNeedDownload(32, true));
    EXPECT_EQ(backgroundStarts(capture), 1u);
    EXPECT_TRUE(eventually([&] { return capture.contains("ZedorAveruvEnterService is disabled!!!!"); }));
}

}  // namespace
}  // namespace services_test

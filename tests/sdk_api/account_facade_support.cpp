#include "account_facade_support.h"

#include <filesystem>
#include <peers/loopback/friend_service.h>
#include <peers/loopback/notification_service.h>
#include <peers/loopback/user_account_service.h>
#include <unistd.h>

#include "message_database_fixture.h"
#include "null_handlers.h"
#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_database/statement.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/db_user.h"

namespace facade_test {
namespace {

using parlo::database::user::DBUser;

struct RpcPeer {
    std::shared_ptr<loopback::AccountBook> accounts = std::make_shared<loopback::AccountBook>();
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> desk = std::make_shared<loopback::SignInDesk>();
    std::shared_ptr<loopback::RegistrationDesk> registration = std::make_shared<loopback::RegistrationDesk>();
    loopback::RpcService service{accounts};
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sdk_api_account_" + std::to_string(getpid()));

    RpcPeer() {
        accounts->add({im_test::kUser, im_test::kToken, kPrivateKey});
        loopback::install_notice_services(service, store);
        loopback::install_account_services(service, store, desk, accounts);
        loopback::install_user_account_service(service, store, desk, registration);
        loopback::install_friend_service(service, store);
        if (!service.start()) ADD_FAILURE() << service.last_error();
        // Taken before the IM fixture's sandbox offers its own; a folder of this process alone,
        // as ctest runs the tests in parallel processes.
        SDKSettings settings;
        settings.server_host = L"127.0.0.1";
        settings.server_port = service.port();
        settings.sid = L"sid-of-api";
        settings.user_data_path =
            (std::filesystem::temp_directory_path() / ("sdk_api_account_" + std::to_string(getpid())))
                .wstring();
        if (!parlo::manager::configMgr.init(settings)) ADD_FAILURE() << "settings refused";
    }
    ~RpcPeer() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

RpcPeer& peer() {
    static RpcPeer instance;
    return instance;
}

}  // namespace

loopback::RpcService& AccountFacadeTest::rpc() {
    return peer().service;
}

loopback::ServiceStore& AccountFacadeTest::store() {
    return *peer().store;
}

loopback::SignInDesk& AccountFacadeTest::desk() {
    return *peer().desk;
}

void AccountFacadeTest::SetUp() {
    peer();
    ImServicesTest::SetUp();
    rpc().set_reply_delay(std::chrono::milliseconds(0));
    store().clear();
    desk().clear();
    setHandlers(true);
    parlo::manager::syncVersionMgr.setAllModuleSyncStatus(2);
    Inbox::instance().clear();
}

void AccountFacadeTest::TearDown() {
    rpc().set_reply_delay(std::chrono::milliseconds(0));
    ImServicesTest::TearDown();
    if (DBUser::getInstance()->isDbOpen()) DBUser::getInstance()->closeDB();
    std::filesystem::remove_all(
        parlo::manager::configMgr.getUserPath(im_test::kUser, parlo::manager::ConfigMgr::userFolder));
}

void AccountFacadeTest::setHandlers(bool withFriendHandler) {
    using namespace change_event_test;
    parlo::manager::handlerMgr.setHandler(
        notices_, std::make_shared<sdk_fakes::NullUserSyncHandler>(),
        std::make_shared<RecordingGroupHandler>(handlerCalls_),
        std::make_shared<RecordingEnterpriseHandler>(handlerCalls_),
        withFriendHandler ? std::make_shared<RecordingFriendHandler>(handlerCalls_) : nullptr);
}

std::vector<std::string> AccountFacadeTest::methodsCalled() {
    std::vector<std::string> methods;
    for (const auto& call : store().calls()) methods.push_back(call.method);
    return methods;
}

void AccountFacadeTest::openContacts() {
    ASSERT_TRUE(DBUser::getInstance()->initDB(im_test::kUser));
    for (const char* table : {"friend_info", "friend_group", "user_info", "user_version"})
        exec(std::string("delete from ") + table);
}

void AccountFacadeTest::exec(const std::string& sql) {
    DBUser::getInstance()->compileSQL(sql)->execDML();
}

}  // namespace facade_test

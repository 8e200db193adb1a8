// Every service end to end in one process: a client over the multiplexed compact protocol,
// a multiplexed processor with the services registered under their names, test handlers.

#include <gtest/gtest.h>
#include <rpc/AuthenticationService.h>
#include <rpc/AuthorityService.h>
#include <rpc/AuthorizationService.h>
#include <rpc/ConfigService.h>
#include <rpc/FriendService.h>
#include <rpc/MyPageService.h>
#include <rpc/NotificationService.h>
#include <rpc/UserService.h>
#include <rpc/shared_constants.h>
#include <thrift/TApplicationException.h>
#include <thrift/async/TConcurrentClientSyncInfo.h>
#include <thrift/processor/TMultiplexedProcessor.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <vector>

#include "rpc_namespaces.h"
#include "rpc_test_support.h"

namespace {

using apache::thrift::TApplicationException;
using apache::thrift::protocol::TMultiplexedProtocol;
using apache::thrift::protocol::TProtocol;

// A reference, not a copy: the constants are a global object of their own, and the order in which
// globals of different source files are built is not fixed. The names are read only once a test
// runs.
const auto& names = shared::g_shared_constants;
// The processor is registered and the clients are addressed with this same string; if the two
// differed, the multiplexed processor would find no service for the call.
const std::string kConfigServiceName = "ZedorAveruvConfigService";

// The generated Null base implements the service's methods with empty bodies, so a handler
// overrides just those its test calls. This one also keeps the arguments, which lets the test
// check their order as well as the reply.
class Authentication : public auth::AuthenticationServiceNull {
public:
    void loginWithAccountPwd(auth::LoginResult& result, const std::string& client_info,
                             const std::string& account, const std::string& password) override {
        received = {client_info, account, password};
        result.__set_resultcode(200);
        result.__set_resultmsg("ok");
        result.__set_token("token");
        result.__set_userNumber(static_cast<int32_t>(0xFFFFFFFFu));
        // 200 does not fit a signed byte and is held as -56; the test casts it back to uint8_t
        // before comparing.
        result.__set_bindType(static_cast<int8_t>(200));
    }
    std::vector<std::string> received;
};

class Authority : public authority::AuthorityServiceNull {
public:
    // Returning the token in the reply shows with one check that the argument arrived and that the
    // result came back.
    void getOpenJssdkAuthorityByToken(authority::OpenJssdkResult& result, const std::string& token) override {
        result.__set_resultcode(200);
        result.__set_jssdkToken(token);
        result.__set_expirationTime(4102444800000LL);
        result.__set_nameList({"a", "b"});
    }
};

class Config : public config::ConfigServiceNull {
public:
    // The device type arrives as an i16 and goes back in the i32 field of VersionInfo, so the
    // value widens on its way through the handler.
    void getLatestVersion(config::VersionResult& result, const std::string& sid, int16_t device_type,
                          const std::string& version) override {
        config::VersionInfo info;
        info.__set_sid(sid);
        info.__set_deviceType(device_type);
        // The suffix proves that the handler ran: the caller sends \"0\" and has to receive
        // \"0.1\".
        info.__set_latestVersion(version + ".1");
        result.__set_resultcode(200);
        result.__set_result(info);
    }
};

class Notification : public notification::NotificationServiceNull {
public:
    void updateJoinGroupNotificationStatus(shared::Result& result, int32_t group_number,
                                           shared::GroupNotifyState::type state) override {
        received_group = group_number;
        received_state = state;
        result.__set_resultcode(200);
        result.__set_resultmsg("joined");
    }
    // Both fields start at 0, which differs from what the test sends, so a call that never reached
    // the handler cannot pass.
    int32_t received_group = 0;
    int received_state = 0;
};

class MyPage : public mypage::MyPageServiceNull {
public:
    void getGroupAppList(mypage::GroupAppResult& result, const std::string& sid) override {
        mypage::MyApp app;
        app.__set_appName(sid);
        mypage::MyGroupApp group;
        group.__set_sectionalizationId(3);
        // The reply nests a list of apps inside a list of groups, so the readers of both levels
        // have to agree with their writers.
        group.__set_myApps({app});
        result.__set_resultcode(200);
        result.__set_myGroupApps({group});
    }
};

class User : public user::UserServiceNull {
public:
    void getSyncLatestVersions(user::SyncVersionResult& result) override {
        result.__set_resultcode(200);
        // The keys are signed bytes, and -1 checks that the sign survives. The map sorts by key,
        // so the order of the entries here does not matter.
        result.__set_result({{4, 12}, {-1, 1}});
    }
    void getVersionRecords(user::VersionRecordsResult& result, int8_t module_type,
                           int32_t current_version) override {
        user::VersionRecord record;
        // The byte module_type widens to i32. This is a set, so two equal arguments would leave a
        // single element; the test passes 4 and 10 to keep them apart.
        record.__set_fulls({module_type, current_version});
        result.__set_resultcode(200);
        result.__set_result(record);
    }
};

class Friend : public friends::FriendServiceNull {
public:
    void sortFriendGroup(shared::Result& result, const std::vector<friends::FriendGroup>& groups) override {
        for (const auto& group : groups) {
            // The text is appended without the setter, so no set mark is involved; resultmsg is
            // written either way, as the bare 18 00 of a Result without a message shows. Joining
            // the names in arrival order makes the order visible to the caller.
            result.resultmsg += group.groupName;
        }
        result.__set_resultcode(200);
    }
};

// GoogleTest builds a new fixture for each test, so what a handler recorded in one test is not
// seen by the next. The handlers that record their arguments are members, so tests can read them
// after a call; the others are owned through their processors.
class RpcServices : public ::testing::Test {
protected:
    RpcServices() {
        auto processor = std::make_shared<apache::thrift::TMultiplexedProcessor>();
        processor->registerProcessor(names.AUTHENTICATION_SERVICE_NAME,
                                     std::make_shared<auth::AuthenticationServiceProcessor>(authentication_));
        processor->registerProcessor(
            names.AUTHORITY_SERVICE_NAME,
            std::make_shared<authority::AuthorityServiceProcessor>(std::make_shared<Authority>()));
        processor->registerProcessor(names.AUTHORIZATION_SERVICE_NAME,
                                     std::make_shared<authorization::AuthorizationServiceProcessor>(
                                         std::make_shared<authorization::AuthorizationServiceNull>()));
        processor->registerProcessor(
            kConfigServiceName, std::make_shared<config::ConfigServiceProcessor>(std::make_shared<Config>()));
        processor->registerProcessor(
            names.NOTIFICATION_SERVICE_NAME,
            std::make_shared<notification::NotificationServiceProcessor>(notification_));
        // The registered name need not resemble the class: calls to BASIC_SERVICE_NAME reach the
        // MyPage handler, and clients have to use this same constant.
        processor->registerProcessor(
            names.BASIC_SERVICE_NAME,
            std::make_shared<mypage::MyPageServiceProcessor>(std::make_shared<MyPage>()));
        processor->registerProcessor(names.USER_SERVICE_NAME,
                                     std::make_shared<user::UserServiceProcessor>(std::make_shared<User>()));
        processor->registerProcessor(
            names.FRIEND_SERVICE_NAME,
            std::make_shared<friends::FriendServiceProcessor>(std::make_shared<Friend>()));
        transport_ = std::make_shared<rpc_test::LoopbackTransport>(rpc_test::serve(processor));
    }

    // Each call wraps the one shared transport in a new protocol, so clients of different services
    // can use the same connection. The name given here selects the processor that answers.
    std::shared_ptr<TProtocol> service(const std::string& name) {
        return std::make_shared<TMultiplexedProtocol>(parlo::rpc::compact_protocol(transport_), name);
    }

    // The initializers of these members run before the constructor's body, which passes both
    // handlers to their processors. A test therefore looks at the very object that served the
    // call.
    std::shared_ptr<Authentication> authentication_ = std::make_shared<Authentication>();
    std::shared_ptr<Notification> notification_ = std::make_shared<Notification>();
    std::shared_ptr<rpc_test::LoopbackTransport> transport_;
};

TEST_F(RpcServices, AuthenticationLogin) {
    auth::AuthenticationServiceClient client(service(names.AUTHENTICATION_SERVICE_NAME));
    auth::LoginResult result;
    client.loginWithAccountPwd(result, "windows^10.0.1^9.0.0.1^dev^sid", "alice", "digest");
    EXPECT_EQ(authentication_->received,
              (std::vector<std::string>{"windows^10.0.1^9.0.0.1^dev^sid", "alice", "digest"}));
    EXPECT_EQ(result.resultmsg, "ok");
    EXPECT_EQ(result.token, "token");
    EXPECT_EQ(static_cast<uint32_t>(result.userNumber), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint8_t>(result.bindType), 200);
    // The handler never set privateKey, so the field is absent from the reply instead of arriving
    // empty.
    EXPECT_FALSE(result.__isset.privateKey);
}

TEST_F(RpcServices, AuthorityToken) {
    authority::AuthorityServiceClient client(service(names.AUTHORITY_SERVICE_NAME));
    authority::OpenJssdkResult result;
    client.getOpenJssdkAuthorityByToken(result, "page-token");
    EXPECT_EQ(result.jssdkToken, "page-token");
    EXPECT_EQ(result.expirationTime, 4102444800000LL);
    EXPECT_EQ(result.nameList, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RpcServices, ConfigLatestVersion) {
    config::ConfigServiceClient client(service(kConfigServiceName));
    config::VersionResult result;
    client.getLatestVersion(result, "sid", shared::DeviceType::DEVICE_TYPE_WINDOWS, "0");
    EXPECT_EQ(result.result.sid, "sid");
    EXPECT_EQ(result.result.deviceType, 1);
    EXPECT_EQ(result.result.latestVersion, "0.1");
}

TEST_F(RpcServices, NotificationJoinStatusThroughTheConcurrentClient) {
    notification::NotificationServiceConcurrentClient client(
        service(names.NOTIFICATION_SERVICE_NAME),
        std::make_shared<apache::thrift::async::TConcurrentClientSyncInfo>());
    shared::Result result;
    client.updateJoinGroupNotificationStatus(result, static_cast<int32_t>(0x80000001u),
                                             shared::GroupNotifyState::ENABLED);
    // The cast undoes the one made for the call: the handler holds -2147483647, which has the same
    // bits as 0x80000001.
    EXPECT_EQ(static_cast<uint32_t>(notification_->received_group), 0x80000001u);
    EXPECT_EQ(notification_->received_state, shared::GroupNotifyState::ENABLED);
    EXPECT_EQ(result.resultmsg, "joined");
}

TEST_F(RpcServices, MyPageGroupApps) {
    mypage::MyPageServiceClient client(service(names.BASIC_SERVICE_NAME));
    mypage::GroupAppResult result;
    client.getGroupAppList(result, "\xE4\xB8\xAD");  // non-ASCII text travels as its UTF-8
    // This has to be an ASSERT, because the next line indexes the vector and would read past the
    // end of an empty one. The same holds for the inner list.
    ASSERT_EQ(result.myGroupApps.size(), 1u);
    EXPECT_EQ(result.myGroupApps[0].sectionalizationId, 3);
    ASSERT_EQ(result.myGroupApps[0].myApps.size(), 1u);
    EXPECT_EQ(result.myGroupApps[0].myApps[0].appName, "\xE4\xB8\xAD");
}

TEST_F(RpcServices, UserVersionSynchronisation) {
    user::UserServiceClient client(service(names.USER_SERVICE_NAME));
    user::SyncVersionResult latest;
    client.getSyncLatestVersions(latest);
    EXPECT_EQ(latest.result, (std::map<int8_t, int32_t>{{-1, 1}, {4, 12}}));

    user::VersionRecordsResult changes;
    client.getVersionRecords(changes, 4, 10);
    // 4 is the module type and 10 the current version passed above, both returned by the handler.
    EXPECT_EQ(changes.result.fulls, (std::set<int32_t>{4, 10}));
    EXPECT_FALSE(changes.result.__isset.deletes);
}

TEST_F(RpcServices, FriendGroupsInTheCallersOrder) {
    friends::FriendServiceClient client(service(names.FRIEND_SERVICE_NAME));
    std::vector<friends::FriendGroup> groups(3);
    // The names are neither ascending nor descending, so sorting them on the way in either
    // direction would not give \"cab\".
    groups[0].__set_groupName("c");
    groups[1].__set_groupName("a");
    groups[2].__set_groupName("b");
    shared::Result result;
    client.sortFriendGroup(result, groups);
    EXPECT_EQ(result.resultmsg, "cab");
}

// Sends a call of `method` with empty arguments and returns the exception the reply carries.
TApplicationException call_unknown(TProtocol& protocol, const std::string& method) {
    // The message is written by hand because a generated client offers only methods its service
    // has. The sequence id 7 is there to be recognised in the reply.
    protocol.writeMessageBegin(method, apache::thrift::protocol::T_CALL, 7);
    protocol.writeStructBegin("args");
    protocol.writeFieldStop();
    protocol.writeStructEnd();
    protocol.writeMessageEnd();
    // Nothing is sent before the flush, so the reply can be read only after it.
    protocol.getTransport()->flush();

    std::string name;
    apache::thrift::protocol::TMessageType type;
    int32_t seqid = 0;
    protocol.readMessageBegin(name, type, seqid);
    // The checks here are EXPECT and not ASSERT, since an ASSERT returns without a value and
    // cannot stand in a function that returns one.
    EXPECT_EQ(type, apache::thrift::protocol::T_EXCEPTION);
    // The reply carries the bare method name: the multiplexed processor removes the service prefix
    // before it passes the call on.
    EXPECT_EQ(name, method);
    EXPECT_EQ(seqid, 7);
    TApplicationException error;
    error.read(&protocol);
    protocol.readMessageEnd();
    return error;
}

TEST_F(RpcServices, UnknownMethodGetsTheInvalidMethodNameReply) {
    struct Case {
        std::string service;
        std::string method;
    };
    const Case cases[] = {
        {names.AUTHORIZATION_SERVICE_NAME, "getConfig"},  // a service without methods
        {kConfigServiceName, "getGroupAppList"},          // another service's method
        {kConfigServiceName, "GetConfig"},                // names compare byte for byte
        {names.BASIC_SERVICE_NAME, "getConfigs"},         // answered by MyPageService itself
        {names.AUTHENTICATION_SERVICE_NAME, "logout2"},
        {names.FRIEND_SERVICE_NAME, "getUserInfo"},
        {names.USER_SERVICE_NAME, "getFriends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service + ":" + c.method);
        // The temporary protocol pointer lives until the end of this statement, long enough for
        // the reference that call_unknown takes.
        auto error = call_unknown(*service(c.service), c.method);
        EXPECT_EQ(error.getType(), TApplicationException::UNKNOWN_METHOD);
        EXPECT_STREQ(error.what(), ("Invalid method name: '" + c.method + "'").c_str());
    }
}

TEST_F(RpcServices, HandlerFailureReachesTheClientAsApplicationException) {
    class Failing : public config::ConfigServiceNull {
        // The override is private, yet the processor can call it, because access is checked
        // against the base class through which the virtual call is made.
        void getIndustrys(config::IndustrysResult&) override {
            throw std::runtime_error("catalogue unavailable");
        }
    };
    // This processor is registered under no name, so the client below uses the plain compact
    // protocol. A multiplexed client would send a prefixed method name that this processor does
    // not know.
    auto processor = std::make_shared<config::ConfigServiceProcessor>(std::make_shared<Failing>());
    auto transport = std::make_shared<rpc_test::LoopbackTransport>(rpc_test::serve(processor));
    config::ConfigServiceClient client(parlo::rpc::compact_protocol(transport));
    config::IndustrysResult result;
    try {
        client.getIndustrys(result);
        // Without this line a call that returned normally would pass unnoticed. An exception of
        // another type is not caught here and fails the test by itself.
        ADD_FAILURE() << "call succeeded";
    } catch (const TApplicationException& e) {
        EXPECT_EQ(e.getType(), TApplicationException::UNKNOWN);
        // The generated processor catches the handler's std::exception and sends its what() text,
        // so the wording of a handler's error is visible to the client.
        EXPECT_STREQ(e.what(), "catalogue unavailable");
    }
}

}  // namespace

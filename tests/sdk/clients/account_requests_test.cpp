// The account, authority and configuration reads against the loopback's services: before login
// (the no-login methods answered, every other one refused without a connection) and logged in.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "parlo_clients/authentication.h"
#include "parlo_clients/authority.h"
#include "parlo_clients/config.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::serviceCenterMgr;
namespace auth = parlo::service::authentication;
namespace config = parlo::service::config;
namespace authority = parlo::service::authority;
namespace result = parlo::service::result;
namespace types = parlo::types;
namespace config_rpc = loopback::config_rpc;
namespace authority_rpc = loopback::authority_rpc;

const std::wstring notLoggedIn = L"你当前尚未登录, 请先登录后再进行操作!";

class AccountRequestsTest : public ClientsTest {};

TEST_F(AccountRequestsTest, BeforeLoginEveryMethodOffTheNoLoginListEndsNotLoggedInWithoutAConnection) {
    signOut();
    // Each starts one request; `answers` says whether its class has a result record.
    struct Case {
        const char* name;
        std::function<std::uint32_t(parlo::service::ResultCallback)> start;
        bool answers;
    };
    const std::vector<Case> cases = {
        {"GetAuthorizedDevices",
         [](auto cb) { return serviceCenterMgr.doService<auth::GetAuthorizedDevices>(cb); }, true},
        {"GetOnlineDevices", [](auto cb) { return serviceCenterMgr.doService<auth::GetOnlineDevices>(cb); },
         true},
        {"OpenDeviceAuthorized",
         [](auto cb) {
             return serviceCenterMgr.doService<auth::OpenDeviceAuthorized>(cb, std::string("ci"));
         },
         true},
        {"CloseDeviceAuthorized",
         [](auto cb) { return serviceCenterMgr.doService<auth::CloseDeviceAuthorized>(cb); }, true},
        {"RemoveAuthorizedDevice",
         [](auto cb) {
             return serviceCenterMgr.doService<auth::RemoveAuthorizedDevice>(cb, std::string("ci"),
                                                                             std::string("d"));
         },
         true},
        {"RenameAuthorizedDevice",
         [](auto cb) {
             return serviceCenterMgr.doService<auth::RenameAuthorizedDevice>(cb, std::string("ci"),
                                                                             std::string("a"));
         },
         true},
        {"KickoutOnlineDevice",
         [](auto cb) {
             return serviceCenterMgr.doService<auth::KickoutOnlineDevice>(cb, std::string("ci"),
                                                                          std::string("d"));
         },
         true},
        {"CompleteDeviceInfo",
         [](auto cb) {
             return serviceCenterMgr.doService<auth::CompleteDeviceInfo>(
                 cb, std::string("ci"), std::string("n"), std::string("v"), std::string("m"));
         },
         true},
        {"Logout", [](auto cb) { return serviceCenterMgr.doService<auth::Logout>(cb); }, true},
        {"GetOpenJssdkAuthorityByToken",
         [](auto cb) {
             return serviceCenterMgr.doService<authority::GetOpenJssdkAuthorityByToken>(cb,
                                                                                        std::string("tok"));
         },
         true},
        {"GetConfig",
         [](auto cb) { return serviceCenterMgr.doService<config::GetConfig>(cb, std::string("im"), 0); },
         true},
        {"GetConfigs", [](auto cb) { return serviceCenterMgr.doService<config::GetConfigs>(cb, 0); }, true},
        {"GetEnterConfigs",
         [](auto cb) { return serviceCenterMgr.doService<config::GetEnterConfigs>(cb, std::vector<int>{1}); },
         true},
        {"GetIndustrys", [](auto cb) { return serviceCenterMgr.doService<config::GetIndustrys>(cb); }, true},
        {"GetIndustryDepts",
         [](auto cb) { return serviceCenterMgr.doService<config::GetIndustryDepts>(cb, 3); }, true},
        {"GetIndustryDutys",
         [](auto cb) { return serviceCenterMgr.doService<config::GetIndustryDutys>(cb, 3); }, true},
        {"ValidationToken", [](auto cb) { return serviceCenterMgr.doService<auth::ValidationToken>(cb); },
         false},
        {"GetUserPrivacy", [](auto cb) { return serviceCenterMgr.doService<auth::GetUserPrivacy>(cb); },
         false},
        {"EditUserPrivacy",
         [](auto cb) {
             return serviceCenterMgr.doService<auth::EditUserPrivacy>(cb,
                                                                      std::vector<auth::rpc::UserPrivacy>{});
         },
         false},
        {"SetupDeivcePwd",
         [](auto cb) { return serviceCenterMgr.doService<auth::SetupDeivcePwd>(cb, std::string("pwd")); },
         false},
    };
    const auto callsBefore = service().calls().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Deliveries delivered;
        const std::uint32_t reqid = c.start(delivered.callback());
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(settled(reqid));
        if (c.answers) {
            ASSERT_EQ(delivered.list().size(), 1u);
            const auto record = delivered.list().front();
            EXPECT_EQ(record.reqid, reqid);
            EXPECT_EQ(record.result->resultcode, 60010);
            EXPECT_EQ(record.result->resultmsg, notLoggedIn);
        } else {
            EXPECT_TRUE(delivered.list().empty());
        }
    }
    EXPECT_EQ(service().calls().size(), callsBefore);
}

TEST_F(AccountRequestsTest, BeforeLoginTheNoLoginReadsAreSentInClearAndAnswered) {
    signOut();
    config_rpc::ConfigInfo im;
    im.sid = "s";
    im.urlType = "im";
    im.__set_url("https://im.example");
    config_rpc::ConfigInfo bare;  // no url, no remark
    bare.sid = "s";
    bare.urlType = "bare";
    loopback::store_config(store(), im);
    loopback::store_config(store(), bare);
    config_rpc::VersionInfo version;
    version.sid = "s";
    version.deviceType = 1;
    version.__set_latestVersion("3.2.1");
    version.__set_minimumVersion("3.0.0");
    version.__set_updateMode(2);
    loopback::store_version(store(), version);

    const auto configsId = serviceCenterMgr.doService<config::GetConfigsNoLogin>(
        deliveries.callback(), std::string("client-info"), 0);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto versionId = serviceCenterMgr.doService<config::GetLatestVersion>(
        deliveries.callback(), std::string("s"), std::int16_t{1}, std::string("0"));
    ASSERT_TRUE(deliveries.waitFor(2));

    const auto delivered = deliveries.list();
    EXPECT_EQ(delivered[0].reqid, configsId);
    const auto& configs = static_cast<const result::ConfigsResult&>(*delivered[0].result);
    EXPECT_EQ(configs.resultcode, 200);
    ASSERT_EQ(configs.configs.size(), 2u);
    EXPECT_EQ(configs.configs.front().urlType, L"im");
    EXPECT_EQ(configs.configs.front().url, L"https://im.example");
    EXPECT_EQ(configs.configs.back().urlType, L"bare");
    EXPECT_EQ(configs.configs.back().url, L"");
    EXPECT_EQ(configs.configs.back().remark, L"");

    EXPECT_EQ(delivered[1].reqid, versionId);
    const auto& latest = static_cast<const result::VersionResult&>(*delivered[1].result);
    EXPECT_EQ(latest.resultcode, 200);
    EXPECT_EQ(latest.result.sid, L"s");
    EXPECT_EQ(latest.result.deviceType, types::DeviceType::Windows);
    EXPECT_EQ(latest.result.latestVersion, L"3.2.1");
    EXPECT_EQ(latest.result.minimumVersion, L"3.0.0");
    EXPECT_EQ(latest.result.updateMode, 2);
    EXPECT_EQ(latest.result.updateContent, L"");

    const auto calls = service().calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].method, "getConfigsNoLogin");
    EXPECT_EQ(calls.back().method, "getLatestVersion");
    EXPECT_FALSE(calls[calls.size() - 2].encrypted);
    EXPECT_FALSE(calls.back().encrypted);
    EXPECT_EQ(store().calls_of("getLatestVersion").at(0).arguments, "sid=s,deviceType=1,version=0");
    EXPECT_EQ(linesWith(" reqid=" + std::to_string(versionId) + ", sid=s, deviceType=1, version=0,",
                        "parlo::service::config::GetLatestVersion::doService")
                  .size(),
              1u);
}

auth::rpc::DeviceInfo device(const std::string& id, std::int32_t type) {
    auth::rpc::DeviceInfo made;
    made.deviceId = id;
    made.deviceName = "name " + id;
    made.deviceType = type;
    made.__set_deviceAlias("alias " + id);
    made.__set_deviceVendor("vendor " + id);
    made.__set_deviceModel("model " + id);
    made.__set_ipaddress("10.0.0." + id);
    made.__set_version("v" + id);
    return made;
}

TEST_F(AccountRequestsTest, DeviceListsKeepTheServiceOrderAndMapTheDeviceTypes) {
    struct Row {
        std::int32_t wire;
        types::DeviceType expected;
    };
    const std::vector<Row> rows = {{1, types::DeviceType::Windows},
                                   {3, types::DeviceType::IOS},
                                   {4, types::DeviceType::Android},
                                   {-1, types::DeviceType::Unknown},
                                   {2, types::DeviceType::Unknown}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        loopback::store_authorized_device(store(), device(std::to_string(9 - i), rows[i].wire));
        loopback::store_online_device(store(), device(std::to_string(9 - i), rows[i].wire));
    }
    auth::rpc::DeviceInfo bare;  // only the required fields
    bare.deviceId = "bare";
    bare.deviceName = "bare";
    loopback::store_online_device(store(), bare);

    serviceCenterMgr.doService<auth::GetAuthorizedDevices>(deliveries.callback());
    ASSERT_TRUE(deliveries.waitFor(1));
    serviceCenterMgr.doService<auth::GetOnlineDevices>(deliveries.callback());
    ASSERT_TRUE(deliveries.waitFor(2));

    const auto delivered = deliveries.list();
    const auto& authorized = static_cast<const result::AuthorizedDevicesResult&>(*delivered[0].result);
    const auto& online = static_cast<const result::TokenDevicesResult&>(*delivered[1].result);
    EXPECT_EQ(authorized.resultcode, 200);
    EXPECT_FALSE(authorized.openDeviceAuthentication);  // not sent
    ASSERT_EQ(authorized.result.size(), rows.size());
    ASSERT_EQ(online.result.size(), rows.size() + 1);
    auto listed = authorized.result.begin();
    for (std::size_t i = 0; i < rows.size(); ++i, ++listed) {
        SCOPED_TRACE(rows[i].wire);
        const std::wstring id = std::to_wstring(9 - i);
        EXPECT_EQ(listed->deviceId, id);
        EXPECT_EQ(listed->deviceType, rows[i].expected);
        EXPECT_EQ(listed->deviceAlias, L"alias " + id);
        EXPECT_EQ(listed->ipaddress, L"10.0.0." + id);
        EXPECT_EQ(listed->version, L"v" + id);
    }
    const auto& last = online.result.back();
    EXPECT_EQ(last.deviceId, L"bare");
    EXPECT_EQ(last.deviceType, types::DeviceType::Unknown);
    EXPECT_EQ(last.deviceAlias, L"");
    EXPECT_EQ(last.deviceVendor, L"");
    EXPECT_EQ(last.deviceModel, L"");
    EXPECT_EQ(last.ipaddress, L"");
    EXPECT_EQ(last.version, L"");
    // One line per device of code 2, in each of the two lists.
    EXPECT_EQ(linesWith("无法识别的设备类型: 2").size(), 2u);
    EXPECT_TRUE(linesWith("无法识别的设备类型: -1").empty());

    loopback::store_open_device_authentication(store(), true);
    serviceCenterMgr.doService<auth::GetAuthorizedDevices>(deliveries.callback());
    ASSERT_TRUE(deliveries.waitFor(3));
    EXPECT_TRUE(static_cast<const result::AuthorizedDevicesResult&>(*deliveries.list()[2].result)
                    .openDeviceAuthentication);
}

TEST_F(AccountRequestsTest, PageTokenGrantPassesLargeTimesAndNameOrderAndNeverLogsTheToken) {
    const std::string token = "page-token-7f3a9c";
    authority_rpc::OpenJssdkResult grant;
    grant.resultcode = 200;
    grant.resultmsg = "granted";
    grant.userNumber = -2;  // 4294967294
    grant.enterpriseId = 88;
    grant.clientId = "client-1";
    grant.jssdkToken = token;
    grant.createTime = 5000000000123;
    grant.expirationTime = (std::int64_t{1} << 40) + 7;
    grant.__set_nameList({"zeta", "alpha", "名单"});
    loopback::store_page_token(store(), grant);

    const auto reqid =
        serviceCenterMgr.doService<authority::GetOpenJssdkAuthorityByToken>(deliveries.callback(), token);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::OpenJssdkResult>();
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(record->resultmsg, L"granted");
    EXPECT_EQ(record->userNumber, 4294967294u);
    EXPECT_EQ(record->enterpriseId, 88u);
    EXPECT_EQ(record->clientId, L"client-1");
    EXPECT_EQ(record->jssdkToken, L"page-token-7f3a9c");
    EXPECT_EQ(record->createTime, 5000000000123);
    EXPECT_EQ(record->expirationTime, (std::int64_t{1} << 40) + 7);
    EXPECT_EQ(record->nameList, (std::list<std::wstring>{L"zeta", L"alpha", L"名单"}));
    EXPECT_EQ(store().calls_of("getOpenJssdkAuthorityByToken").at(0).arguments, "openJssdkToken=" + token);
    EXPECT_EQ(linesWith(" reqid=" + std::to_string(reqid) + ",",
                        "parlo::service::authority::GetOpenJssdkAuthorityByToken::doService")
                  .size(),
              1u);
    EXPECT_TRUE(linesWith(token).empty());

    // An unknown token: the service's code, no names.
    serviceCenterMgr.doService<authority::GetOpenJssdkAuthorityByToken>(deliveries.callback(),
                                                                        std::string("x"));
    ASSERT_TRUE(deliveries.waitFor(2));
    const auto& unknown = static_cast<const result::OpenJssdkResult&>(*deliveries.list()[1].result);
    EXPECT_EQ(unknown.resultcode, 404);
    EXPECT_TRUE(unknown.nameList.empty());
}

TEST_F(AccountRequestsTest, ConfigurationAndIndustryReadsConvertEveryRowAndDefaultAbsentFields) {
    config_rpc::EnterConfigInfo first;
    first.enterId = 7;
    first.urlType = "portal";
    first.__set_url("https://7.example");
    config_rpc::EnterConfigInfo second;
    second.enterId = 5;
    second.urlType = "portal";
    loopback::store_enter_config(store(), first);
    loopback::store_enter_config(store(), second);
    config_rpc::IndustryInfo industry;
    industry.id = 3;
    industry.name = "制造";
    industry.code = "C";
    loopback::store_industry(store(), industry);
    config_rpc::IndustryDept dept;
    dept.deptId = "D1";
    dept.deptName = "研发";
    loopback::store_industry_dept(store(), 3, dept);
    config_rpc::IndustryDuty duty;
    duty.dutyId = 11;
    duty.name = "经理";
    loopback::store_industry_duty(store(), 3, duty);

    serviceCenterMgr.doService<config::GetEnterConfigs>(deliveries.callback(), std::vector<int>{5, 7});
    ASSERT_TRUE(deliveries.waitFor(1));
    serviceCenterMgr.doService<config::GetIndustrys>(deliveries.callback());
    ASSERT_TRUE(deliveries.waitFor(2));
    serviceCenterMgr.doService<config::GetIndustryDepts>(deliveries.callback(), 3);
    ASSERT_TRUE(deliveries.waitFor(3));
    serviceCenterMgr.doService<config::GetIndustryDutys>(deliveries.callback(), 3);
    ASSERT_TRUE(deliveries.waitFor(4));
    serviceCenterMgr.doService<config::GetConfig>(deliveries.callback(), std::string("missing"), 0);
    ASSERT_TRUE(deliveries.waitFor(5));

    const auto delivered = deliveries.list();
    const auto& enter = static_cast<const result::EnterConfigsResult&>(*delivered[0].result);
    ASSERT_EQ(enter.configs.size(), 2u);
    EXPECT_EQ(enter.configs.front().enterId, 5u);
    EXPECT_EQ(enter.configs.front().url, L"");
    EXPECT_EQ(enter.configs.back().url, L"https://7.example");
    const auto& industries = static_cast<const result::IndustrysResult&>(*delivered[1].result);
    ASSERT_EQ(industries.industrys.size(), 1u);
    EXPECT_EQ(industries.industrys.front().name, L"制造");
    EXPECT_EQ(industries.industrys.front().parentId, 0u);
    const auto& depts = static_cast<const result::IndustryDeptsResult&>(*delivered[2].result);
    ASSERT_EQ(depts.industryDepts.size(), 1u);
    EXPECT_EQ(depts.industryDepts.front().deptName, L"研发");
    EXPECT_EQ(depts.industryDepts.front().parentId, L"");
    EXPECT_EQ(depts.industryDepts.front().sortNo, 0u);
    const auto& duties = static_cast<const result::IndustryDutysResult&>(*delivered[3].result);
    ASSERT_EQ(duties.industryDutys.size(), 1u);
    EXPECT_EQ(duties.industryDutys.front().dutyId, 11u);
    EXPECT_EQ(duties.industryDutys.front().powerWeigth, 0u);
    const auto& missing = static_cast<const result::ConfigResult&>(*delivered[4].result);
    EXPECT_EQ(missing.resultcode, 404);
    EXPECT_EQ(missing.config.sid, L"");
    EXPECT_EQ(missing.config.url, L"");
    EXPECT_TRUE(service().calls().back().encrypted);
}

}  // namespace
}  // namespace clients_test

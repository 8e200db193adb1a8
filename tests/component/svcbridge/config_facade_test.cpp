// The configuration facade as plug-ins find it, and its result handlers' events.
#include <gtest/gtest.h>
#include <map>
#include <vector>

#include "bridge_log.h"
#include "fake_host.h"
#include "interface/containers.h"
#include "interface/pub/iconfig.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/config_service_handler.h"
#include "svcbridge/facades.h"
#include "svcbridge/request_mgr.h"

namespace {

using qel::pub::ConfigServiceHandler;

TEST(BridgeFacades, IConfigIsOneObjectThatReleaseNeverFreesAndOnlyItsExactNameFindsIt) {
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(qel::pub::FindFacade(&first, L"IConfig"));
    ASSERT_TRUE(qel::pub::FindFacade(&second, L"IConfig"));
    EXPECT_EQ(first, second);
    auto* facade = static_cast<qel::pub::IConfig*>(first);
    for (int i = 0; i < 3; ++i) facade->release();
    EXPECT_STREQ(facade->name(), L"IConfig");

    for (const wchar_t* name : {L"iconfig", L"IConfigX", L"ICONFIG", L"IConf", L""}) {
        void* out = &second;
        EXPECT_FALSE(qel::pub::FindFacade(&out, name)) << name;
        EXPECT_EQ(out, &second) << name;
    }
}

struct ConfigPosted {
    int32_t id;
    intptr_t wparam, lparam;
};

class ConfigHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        host.set_event_sink(
            [this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                posted.push_back({id, wparam, lparam});
                auto* table = param ? static_cast<qel::kx::iint2str_map*>(param->obj2) : nullptr;
                if (!table) return;
                EXPECT_EQ(reinterpret_cast<intptr_t>(table), wparam);
                std::map<int32_t, std::wstring> read;
                for (table->move_first(); !table->is_end(); table->move_next())
                    read[table->key()] = table->value();
                tables.push_back(read);
                table->release();
            });
        qel::pub::bridgeState().host = &host;
    }
    void TearDown() override {
        qel::pub::bridgeState().host = nullptr;
        qel::pub::bridgeState().bIsLoginConfig = false;
    }
    template <class Result>
    std::shared_ptr<Result> answer(uint32_t id, const char* name, int32_t code) {
        qel::pub::requestMgr().AddRequest(id, {}, name);
        auto result = std::make_shared<Result>();
        result->resultcode = code;
        return result;
    }

    svcbridge_test::BridgeLog log;
    fake_host host;
    std::vector<ConfigPosted> posted;
    std::vector<std::map<int32_t, std::wstring>> tables;
};

TEST_F(ConfigHandlers, ConfigurationAnswersPostTheirKindAndWhetherTheLoginAskedForThem) {
    using Configs = ConfigServiceHandler::ConfigsResult;
    ConfigServiceHandler::OnGetConfigsNoLogin(
        9101, answer<Configs>(9101, "parlo::service::Config::GetConfigsNoLogin", 200));
    qel::pub::bridgeState().bIsLoginConfig = true;
    ConfigServiceHandler::OnGetConfigs(9102,
                                       answer<Configs>(9102, "parlo::service::Config::GetConfigs", 200));
    ConfigServiceHandler::OnGetConfigsNoLogin(
        9103, answer<Configs>(9103, "parlo::service::Config::GetConfigsNoLogin", 60101));
    ConfigServiceHandler::OnGetConfigsNoLogin(
        9104, answer<Configs>(9104, "parlo::service::Config::GetConfigsNoLogin", 200));

    ASSERT_EQ(posted.size(), 4u);
    // A failed answer is posted as the failure, with the same arguments.
    const ConfigPosted expected[] = {{24177, 1, 0}, {24177, 0, 1}, {24178, 1, 1}, {24177, 1, 0}};
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].id, expected[i].id) << i;
        EXPECT_EQ(posted[i].wparam, expected[i].wparam) << i;
        EXPECT_EQ(posted[i].lparam, expected[i].lparam) << i;
    }
    EXPECT_FALSE(qel::pub::bridgeState().bIsLoginConfig);
    EXPECT_EQ(log.count(L"notify_event ev=WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS"), 3);
    // Every answer closed its request.
    for (uint32_t id : {9101u, 9102u, 9103u, 9104u}) {
        EXPECT_EQ(qel::pub::requestMgr().GetRequest(id), nullptr) << id;
    }
}

TEST_F(ConfigHandlers, IndustriesPostATableAndEmptyListsAreLogged) {
    using Industrys = ConfigServiceHandler::IndustrysResult;
    auto full = answer<Industrys>(9201, "parlo::service::Config::GetIndustrys", 200);
    full->industrys.push_back({7, L"Mining", L"B", 0});
    full->industrys.push_back({3, L"Farming", L"A", 0});
    ConfigServiceHandler::OnGetIndustrys(9201, full);
    EXPECT_EQ(log.count(L"Industrys is empty"), 0);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 24297);
    EXPECT_EQ(posted[0].lparam, 0);
    EXPECT_EQ(tables, (std::vector<std::map<int32_t, std::wstring>>{{{7, L"Mining"}, {3, L"Farming"}}}));

    // A failure carries no list: logged, nothing posted.
    ConfigServiceHandler::OnGetIndustrys(
        9202, answer<Industrys>(9202, "parlo::service::Config::GetIndustrys", 404));
    EXPECT_EQ(log.count(L"ConfigServiceHandler::OnGetIndustrys(): Industrys is empty"), 1);
    EXPECT_EQ(posted.size(), 1u);

    ConfigServiceHandler::OnGetEnterConfigs(9203, answer<ConfigServiceHandler::EnterConfigsResult>(
                                                      9203, "parlo::service::Config::GetEnterConfigs", 200));
    EXPECT_EQ(log.count(L"ConfigServiceHandler::OnGetEnterConfigs(): result size 0"), 1);
    EXPECT_EQ(posted.size(), 1u);
}

}  // namespace

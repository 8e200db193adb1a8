#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <thread>

#include "parlo_base/linux_platform.h"
#include "parlo_base/platform_utils.h"
#include "parlo_core/log_capture.h"
#include "sdk_managers_fixtures.h"
#include "winport/registry.h"
#include "winport/system_info.h"

using namespace sdk_managers_test;
using parlo::common::platform::Linux;

namespace {

constexpr wchar_t deviceIdKey[] = L"SOFTWARE\\tolvs\\parlo\\deviceId";

std::optional<std::wstring> storedDeviceId() {
    auto key = winport::RegistryKey::root(winport::RegistryRoot::current_user)->open_subkey(deviceIdKey);
    return key ? key->get_string(L"") : std::nullopt;
}

void storeDeviceId(const std::string& id) {
    auto key = winport::RegistryKey::root(winport::RegistryRoot::current_user)->create_subkey(deviceIdKey);
    ASSERT_TRUE(key && key->set_string(L"", widen(id)));
}

bool isUniqueId(const std::string& id) {
    return std::regex_match(id, std::regex("w_[0-9A-Za-z]{16}"));
}

}  // namespace

TEST(Platform, DeviceIdIsMadeOnceAndKeptForTheUserAcrossProcesses) {
    sandbox();
    TempFolder store("XDG_CONFIG_HOME");
    const std::string id = Linux().getDeviceId();
    EXPECT_TRUE(isUniqueId(id)) << id;
    EXPECT_EQ(storedDeviceId(), widen(id));
    EXPECT_EQ(Linux().getDeviceId(), id);
    EXPECT_EQ(runProbe({"device-id"}), id);
    EXPECT_EQ(runProbe({"device-id"}), id);
}

// Threads that ask first at the same moment, and another process, all use the id in the store.
TEST(Platform, RacingFirstAsksAgreeWithTheStoredDeviceId) {
    sandbox();
    for (int round = 0; round < 3; ++round) {
        TempFolder store("XDG_CONFIG_HOME");
        Linux platform;
        std::vector<std::string> seen(8);
        std::vector<std::thread> threads;
        for (std::string& slot : seen) threads.emplace_back([&] { slot = platform.getDeviceId(); });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u) << round;
        EXPECT_EQ(storedDeviceId(), widen(seen.front())) << round;
        EXPECT_EQ(runProbe({"device-id"}), seen.front()) << round;
    }
}

TEST(Platform, DeviceIdWithoutAStoreHoldsForTheProcessAndIsReported) {
    sandbox();
    TempFolder store("XDG_CONFIG_HOME");
    std::ofstream(store / "mirvo") << "a file where the store's folder belongs";
    parlo::log::CapturingAppender capture;
    Linux platform;
    const std::string id = platform.getDeviceId();
    EXPECT_TRUE(isUniqueId(id)) << id;
    EXPECT_EQ(platform.getDeviceId(), id);
    std::vector<std::string> errors;
    for (const auto& record : capture.records())
        if (record.severity == parlo::log::error) errors.push_back(record.message);
    ASSERT_EQ(errors.size(), 2u);
    const std::regex fields(R"( lResult=-?\d+, dwError=-?\d+,)");
    for (const auto& [message, start] :
         {std::pair{errors[0], "RegCreateKey failed. "}, std::pair{errors[1], "device id save failed!!! "}}) {
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_TRUE(std::regex_match(message.substr(std::string(start).size()), fields)) << message;
    }
}

TEST(Platform, StoredDeviceIdIsTakenOnlyWithSixTo126Characters) {
    sandbox();
    const struct {
        std::string stored;
        bool kept;
    } cases[] = {{"", false},
                 {"abcde", false},
                 {"abcdef", true},
                 {std::string(126, 'x'), true},
                 {std::string(127, 'x'), false}};
    for (const auto& c : cases) {
        TempFolder store("XDG_CONFIG_HOME");
        storeDeviceId(c.stored);
        const std::string id = Linux().getDeviceId();
        if (c.kept) {
            EXPECT_EQ(id, c.stored);
        } else {
            EXPECT_TRUE(isUniqueId(id)) << c.stored.size();
            EXPECT_EQ(storedDeviceId(), widen(id));
        }
    }
}

TEST(Platform, FactsOfTheMachineAndTheFixedClientTexts) {
    Linux platform;
    EXPECT_EQ(platform.getRootPath(), "");
    EXPECT_EQ(platform.getLogPath(), "parlo_logs/");
    EXPECT_EQ(platform.getDeviceManufacturer(), "Microsoft");
    EXPECT_EQ(platform.getDeviceModel(), "Windows");
    EXPECT_EQ(platform.getDeviceBrand(), "Microsoft");
    EXPECT_EQ(platform.getOSName(), winport::distribution_name());
    EXPECT_TRUE(std::regex_match(platform.getOSVersion(), std::regex(R"(\d+\.\d+\.\d+)")))
        << platform.getOSVersion();
    const std::string host = winport::host_name();
    EXPECT_EQ(platform.getDeviceName(), host.empty() ? platform.getOSName() : host);
    // The test program carries no version stamp.
    EXPECT_EQ(platform.getAppVersion(), "0.0.0.0");
}

TEST(Platform, DeviceInfoIsLoggedAsSixRecordsInOrder) {
    sandbox();
    parlo::log::CapturingAppender capture;
    PlatformUtils::printDeviceInfo();
    std::vector<std::string> names;
    for (const auto& record : capture.records())
        names.push_back(record.message.substr(0, record.message.find('=')));
    EXPECT_EQ(names, (std::vector<std::string>{"system", "systemVersion", "appVersion", "deviceId",
                                               "deviceName", "appFile"}));
    EXPECT_EQ(capture.records()[3].message, "deviceId=" + PlatformUtils::getDeviceId());
}

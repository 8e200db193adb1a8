#include "parlo_base/config_mgr.h"

#include <gtest/gtest.h>

#include "parlo_base/platform_utils.h"
#include "parlo_core/log_capture.h"
#include "sdk_managers_fixtures.h"

using namespace sdk_managers_test;
using parlo::manager::ConfigMgr;

namespace {

SDKSettings settingsWithPaths(const std::wstring& userDataPath, const std::wstring& logPath = L"") {
    SDKSettings settings = validSettings("");
    settings.user_data_path = userDataPath;
    settings.sdk_log_path = logPath;
    return settings;
}

}  // namespace

TEST(ConfigMgr, ProcessObjectAnswersBeforeAnyStart) {
    EXPECT_EQ(parlo::manager::configMgr.getRequestTimeout(), 15000);
    EXPECT_FALSE(parlo::manager::configMgr.isShutdown());
}

TEST(ConfigMgr, FoldersUseSlashesAndEndInOne) {
    // Under a fresh folder: the log and user folders are made on disk when asked for.
    const struct {
        std::string userDataPath, logPath, expectedLogPath, expectedUserPath;
    } cases[] = {
        {"data", "", "data/parlo_logs/", "data/0/"},
        {"data/", "", "data/parlo_logs/", "data/0/"},
        {"data\\", "", "data/parlo_logs/", "data/0/"},
        {"a\\b", "", "a/b/parlo_logs/", "a/b/0/"},
        {"u/", "logs", "logs/", "u/0/"},
        {"u/", "logs\\", "logs/", "u/0/"},
        {"u\\", "l\\o\\", "l/o/", "u/0/"},
    };
    for (const auto& c : cases) {
        TempFolder root;
        const std::string base = root.path().string() + "/";
        ConfigMgr config;
        ASSERT_TRUE(config.init(settingsWithPaths(widen(base + c.userDataPath),
                                                  c.logPath.empty() ? L"" : widen(base + c.logPath))));
        EXPECT_EQ(config.getSdkLogPath(), base + c.expectedLogPath) << c.userDataPath << " " << c.logPath;
        EXPECT_TRUE(std::filesystem::is_directory(base + c.expectedLogPath)) << c.expectedLogPath;
        EXPECT_EQ(config.getUserPath(0, 0), base + c.expectedUserPath) << c.userDataPath;
    }
}

// A folder text that has no UTF-8 form would shrink to another folder (down to "/"), so the
// settings are refused and nothing is taken.
TEST(ConfigMgr, FolderWithoutAUtf8FormIsRefused) {
    TempFolder root;
    const std::wstring base = widen(root.path().string()) + L"/";
    const std::wstring loneSurrogate(1, static_cast<wchar_t>(0xD800));
    const struct {
        std::wstring userDataPath, logPath;
    } cases[] = {
        {loneSurrogate, L""},
        {base + L"a" + loneSurrogate, L""},
        {base, loneSurrogate},
        {base, base + L"logs" + loneSurrogate + L"/x"},
        {base, base + std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : cases) {
        ConfigMgr config;
        EXPECT_FALSE(config.init(settingsWithPaths(c.userDataPath, c.logPath))) << c.userDataPath.size();
        EXPECT_FALSE(config.isInitialized());
        EXPECT_EQ(config.getServerHost(), "");
    }
}

TEST(ConfigMgr, UserPathsAreMadeUnderTheRoot) {
    TempFolder root;
    ConfigMgr config;
    ASSERT_TRUE(config.init(validSettings(root.path())));
    const std::string base = root.path().string() + "/";
    parlo::log::CapturingAppender capture;
    EXPECT_EQ(config.getUserPath(0, 0), base + "0/");
    EXPECT_EQ(config.getUserPath(4294967295u, 1), base + "4294967295/db/");
    EXPECT_TRUE(std::filesystem::is_directory(base + "4294967295/db/"));
    EXPECT_FALSE(capture.contains("pathType unknwon!!!"));
    EXPECT_EQ(config.getUserPath(7, 2), base + "7/");
    EXPECT_TRUE(capture.contains("pathType unknwon!!!"));
}

TEST(ConfigMgr, SettingsAreTakenByTheFirstSuccessfulStartOnly) {
    TempFolder first, second;
    ConfigMgr config;
    // A refused start takes nothing, so the next start brings its own settings.
    EXPECT_FALSE(config.init(settingsWithPaths(L"")));
    EXPECT_FALSE(config.isInitialized());
    SDKSettings settings = validSettings(first.path());
    settings.server_host = L"first.example";
    ASSERT_TRUE(config.init(settings));
    EXPECT_EQ(config.getServerHost(), "first.example");
    EXPECT_EQ(config.getServerPort(), 9000);
    EXPECT_EQ(config.getSid(), "12");

    parlo::log::CapturingAppender capture;
    settings = validSettings(second.path());
    settings.server_host = L"second.example";
    EXPECT_TRUE(config.init(settings));
    EXPECT_TRUE(capture.contains("this is initialized!!!!"));
    EXPECT_EQ(config.getServerHost(), "first.example");

    config.uninit();
    ASSERT_TRUE(config.init(settings));
    EXPECT_EQ(config.getServerHost(), "second.example");
    EXPECT_EQ(config.getRequestTimeout(), 15000);
}

TEST(ConfigMgr, NoStartAfterShutdown) {
    TempFolder root;
    ConfigMgr config;
    ASSERT_TRUE(config.init(validSettings(root.path())));
    config.shutdown();
    EXPECT_TRUE(config.isShutdown());
    EXPECT_FALSE(config.isInitialized());
    EXPECT_FALSE(config.init(validSettings(root.path())));
    EXPECT_TRUE(config.isShutdown());
}

TEST(ConfigMgr, DeviceFactsComeFromThePlatform) {
    sandbox();
    ConfigMgr config;
    EXPECT_EQ(config.getOSVersion(), PlatformUtils::getOSVersion());
    EXPECT_EQ(config.getAppVersion(), PlatformUtils::getAppVersion());
    EXPECT_EQ(config.getDeviceId(), PlatformUtils::getDeviceId());
    EXPECT_EQ(config.getDeviceName(), PlatformUtils::getDeviceName());
    EXPECT_EQ(config.getDeviceVendor(), "Microsoft");
    EXPECT_EQ(config.getDeviceModel(), "Windows");
}

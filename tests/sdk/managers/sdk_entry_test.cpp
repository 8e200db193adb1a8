#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

#include "parlo_services/host_service_mgr.h"
#include "sdk_managers_fixtures.h"

using namespace sdk_managers_test;

namespace {

std::vector<std::string> initArguments(const std::string& host, const std::string& port,
                                       const std::string& sid, const std::string& root, bool notify = true,
                                       int keepDays = 0) {
    return {"init", host, port, sid, root, notify ? "1" : "0", std::to_string(keepDays)};
}

std::filesystem::path logFolder(const TempFolder& root) {
    return root.path() / "parlo_logs";
}

// Every .plog file under `folder`, at any depth.
std::vector<std::filesystem::path> plogFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".plog") files.push_back(entry.path());
    return files;
}

}  // namespace

TEST(SdkEntry, InitialiseWritesBannerSettingsAndDeviceLinesToTheStartLog) {
    TempFolder root;
    ASSERT_EQ(runProbe(initArguments("127.0.0.1", "9000", "12", root.path().string())), "true");

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(logFolder(root)))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex(R"(parlo_\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d\.plog)")));

    const auto lines = plogLines(logFolder(root));
    const std::string deviceId = runProbe({"device-id"});
    for (const std::string& expected :
         {std::string("**** parlo log begin "), std::string("enter......"),
          std::string(" settings.server_host=127.0.0.1,"), std::string(" settings.server_port=9000,"),
          std::string(" settings.sid=12,"), " settings.user_data_path=" + root.path().string() + ",",
          std::string(" settings.sdk_log_path=,"), std::string("] system="), std::string("] systemVersion="),
          "] appVersion=" + std::string(QEL_PRODUCT_VERSION), "] deviceId=" + deviceId,
          std::string("] deviceName="), "] appFile=" + std::string(SDK_PROBE),
          std::string(" clientInfo=windows^")})
        EXPECT_NE(findLine(lines, expected), "") << expected;
    const std::string clientInfo = findLine(lines, " clientInfo=");
    EXPECT_NE(clientInfo.find("^" QEL_PRODUCT_VERSION "^" + deviceId + "^12,"), std::string::npos)
        << clientInfo;
}

TEST(SdkEntry, EachInvalidFieldIsRefusedWithItsFatalLine) {
    const struct {
        const char* host;
        const char* port;
        const char* sid;
        bool notify;
        const char* fatal;
    } cases[] = {
        {"", "9000", "12", true, "settings.server_host is empty!!!"},
        {"", "0", "12", true, "settings.server_host is empty!!!"},
        {"127.0.0.1", "0", "12", true, "settings.server_port == 0!!!"},
        {"127.0.0.1", "9000", "", true, "settings.sid is empty!!!"},
        {"127.0.0.1", "9000", "12", false, "handler is nullptr!!"},
    };
    for (const auto& c : cases) {
        TempFolder root;
        EXPECT_EQ(runProbe(initArguments(c.host, c.port, c.sid, root.path().string(), c.notify)), "false")
            << c.fatal;
        const std::string line = findLine(plogLines(logFolder(root)), c.fatal);
        EXPECT_NE(line.find(" FATAL "), std::string::npos) << c.fatal << ": " << line;
    }

    // Without a data folder nothing is known about where to log.
    EXPECT_EQ(runProbe(initArguments("127.0.0.1", "9000", "12", "")), "false");
}

TEST(SdkEntry, RefusedFirstCallDoesNotHoldBackAValidOne) {
    for (const char* missing : {"path", "host"}) {
        TempFolder root;
        EXPECT_EQ(runProbe({"refused-then-valid", root.path().string(), missing}), "false true 127.0.0.1")
            << missing;
        const auto lines = plogLines(logFolder(root));
        EXPECT_NE(findLine(lines, " settings.user_data_path=" + root.path().string() + ","), "") << missing;
        EXPECT_NE(findLine(lines, " clientInfo=windows^"), "") << missing;
    }
}

TEST(SdkEntry, RefusedCallLeavesARunningSdkOnItsSettings) {
    TempFolder first, second;
    const std::string a = first.path().string();
    EXPECT_EQ(runProbe({"running-refused-other", a, second.path().string()}),
              "true false true 127.0.0.1 " + a + "/0/ " + a + "/parlo_logs/");
    EXPECT_EQ(plogFiles(first.path()).size(), 1u);
    EXPECT_TRUE(plogFiles(second.path()).empty());
    const auto lines = plogLines(logFolder(first));
    EXPECT_NE(findLine(lines, "settings.server_host is empty!!!"), "");
    EXPECT_NE(findLine(lines, " settings.server_host=other.example,"), "");
}

// Folders given with "\" are used with "/", so the log lands inside its folder and the last
// login is remembered.
TEST(SdkEntry, FoldersEndingInABackslashHoldTheLogAndTheLastLogin) {
    const struct {
        const char* userDataPath;
        const char* sdkLogPath;
        const char* logFolder;
    } cases[] = {
        {"\\", "", "parlo_logs"},
        {"/", "\\logs\\", "logs"},
        {"\\u\\", "\\u\\logs", "u/logs"},
    };
    for (const auto& c : cases) {
        TempFolder root;
        const std::string base = root.path().string();
        const std::string logPath = *c.sdkLogPath ? base + c.sdkLogPath : "";
        EXPECT_EQ(runProbe({"last-login", base + c.userDataPath, logPath}), "true true 1234")
            << c.userDataPath << " " << c.sdkLogPath;
        const auto files = plogFiles(root.path());
        ASSERT_EQ(files.size(), 1u) << c.userDataPath << " " << c.sdkLogPath;
        EXPECT_EQ(files[0].parent_path(), root.path() / c.logFolder);
    }
}

TEST(SdkEntry, SecondStartKeepsTheFirstSettingsAndLogsAgain) {
    TempFolder root;
    EXPECT_EQ(runProbe({"twice", root.path().string()}), "true true 127.0.0.1");
    int banners = 0;
    for (const std::string& line : plogLines(logFolder(root)))
        banners += line.find("**** parlo log begin ") != std::string::npos;
    EXPECT_EQ(banners, 2);
}

TEST(SdkEntry, LongConnectionAddressIsStoredAsGiven) {
    SDKInitIMService(L"im.example", 8443);
    const auto hostInfo = parlo::manager::hostServiceMgr.getLongAvailableHost();
    EXPECT_EQ(hostInfo.host, "im.example");
    EXPECT_EQ(hostInfo.port, 8443);
}

TEST(SdkEntry, AfterShutdownTasksAndAnotherStartAreRefused) {
    TempFolder root;
    EXPECT_EQ(runProbe({"shutdown", root.path().string()}), "true 0 43 not run false");
    const auto lines = plogLines(logFolder(root));
    for (const char* expected : {"parlo::SDKShutdown", " parlo log shutdown ",
                                 "invokeTask failed. parlo is shutdown!!! ", "init error!!!"})
        EXPECT_NE(findLine(lines, expected), "") << expected;
}

// A client may unload its handlers' code after SDKShutdown: the SDK holds none of them any more
// (the module flags stay), so the process still exits cleanly once the client is gone.
TEST(SdkEntry, ShutdownReleasesTheHandlersOfAClientThatIsThenUnloaded) {
    TempFolder root;
    EXPECT_EQ(runProbe({"unloaded-client", root.path().string(), SDK_CLIENT_MODULE}),
              "true released 1111 unmapped");
}

// A send still pending at SDKShutdown (its start held on the pool thread until the shut-down began)
// lets go of the client's send handler there, so the client can be unloaded before the exit.
TEST(SdkEntry, ShutdownReleasesThePendingSendsHandlerOfAClientThatIsThenUnloaded) {
    TempFolder root;
    EXPECT_EQ(runProbe({"unloaded-sender", root.path().string(), SDK_CLIENT_MODULE}),
              "true released unmapped");
}

// Shutdown order: sync states reset, configuration shut down, long connection stopped, then the
// pool joined (its running task sees the first three done, the databases still open), then the
// databases closed.
TEST(SdkEntry, ShutdownStopsThePartsInOrder) {
    TempFolder root;
    EXPECT_EQ(runProbe({"shutdown-order", root.path().string()}),
              "task:sync=0,shutdown=1,net=0,db=2 close:task done close:task done "
              "after:sync=0,shutdown=1,net=0,db=0");
}

namespace {

// The index of the first line at or after `from` that holds every one of `parts`, or the number
// of lines.
std::size_t lineIndex(const std::vector<std::string>& lines, const std::vector<std::string>& parts,
                      std::size_t from = 0) {
    for (std::size_t at = from; at < lines.size(); ++at)
        if (std::all_of(parts.begin(), parts.end(),
                        [&](const std::string& part) { return lines[at].find(part) != std::string::npos; }))
            return at;
    return lines.size();
}

}  // namespace

// An exception inside an entry point is logged with its text, the call ends normally (false for
// SDKInitialize) and the trace's leave line is still written; the shutdown banner is skipped.
TEST(SdkEntry, ExceptionsInsideTheEntryPointsAreLoggedAndEndTheCallNormally) {
    const struct {
        const char* scenario;
        const char* output;
        const char* severity;
        const char* function;
        const char* what;
        int leaveLines;  // the probe's first start traces once more
    } cases[] = {
        {"initialize-throws", "true false", "FATAL ", "[parlo::SDKInitialize@", "] std::bad_alloc", 2},
        {"shutdown-throws", "returned", "ERROR ", "[parlo::SDKShutdown@", "] close refused by the test", 1},
    };
    for (const auto& c : cases) {
        TempFolder root;
        EXPECT_EQ(runProbe({c.scenario, root.path().string()}), c.output) << c.scenario;
        const auto lines = plogLines(logFolder(root));
        const std::size_t logged = lineIndex(lines, {c.severity, c.function, c.what});
        ASSERT_LT(logged, lines.size()) << c.scenario;
        EXPECT_TRUE(lines[logged].ends_with(c.what)) << lines[logged];
        int leaveLines = 0;
        for (std::size_t at = 0; (at = lineIndex(lines, {c.function, "] leave...... "}, at)) < lines.size();
             ++at)
            ++leaveLines;
        EXPECT_EQ(leaveLines, c.leaveLines) << c.scenario;
        EXPECT_EQ(lineIndex(lines, {" parlo log shutdown "}), lines.size()) << c.scenario;
    }
}

TEST(SdkEntry, StartPurgesLogsOlderThanTheKeptDays) {
    using namespace std::chrono_literals;
    for (int keepDays : {0, 1}) {
        TempFolder root;
        const auto folder = logFolder(root);
        std::filesystem::create_directories(folder);
        const auto now = std::filesystem::file_time_type::clock::now();
        const struct {
            const char* name;
            std::chrono::hours age;
            bool kept;
        } files[] = {{"old.plog", 25h, false},
                     {"old.logd", 25h, false},
                     {"old.txt", 25h, true},
                     {"young.plog", 23h, true}};
        for (const auto& f : files) {
            std::ofstream(folder / f.name) << "x";
            std::filesystem::last_write_time(folder / f.name, now - f.age);
        }
        ASSERT_EQ(runProbe(initArguments("127.0.0.1", "9000", "12", root.path().string(), true, keepDays)),
                  "true");
        for (const auto& f : files)
            EXPECT_EQ(std::filesystem::exists(folder / f.name), f.kept) << f.name << keepDays;
    }
}

#include "crashsend/upload.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <winport/profile.h>
#include <winport/service_keys.h>

#include "crashsend/upload_settings.h"
#include "crashsend_fixture.h"

namespace fs = std::filesystem;
using crashsend::Upload;

namespace {

std::vector<std::string> transfer_commands(const std::vector<std::string>& commands) {
    std::vector<std::string> kept;
    for (const std::string& line : commands) {
        for (const char* verb : {"STOR ", "APPE ", "SIZE ", "RNFR ", "RNTO "}) {
            if (line.starts_with(verb)) kept.push_back(line);
        }
    }
    return kept;
}

class UploadTest : public CrashsendTest {
protected:
    std::string make_archive(const std::string& name, std::size_t size) {
        const std::string path = work(name);
        write_file(path, pattern_bytes(size));
        return path;
    }
};

TEST_F(UploadTest, FreshReportGoesToTmpNameAndIsRenamed) {
    start_server();
    const std::string archive = make_archive("crash-1.7z", 200 * 1024);

    ASSERT_TRUE(Upload::instance().upload(archive, false));

    EXPECT_EQ(transfer_commands(server->commands()),
              (std::vector<std::string>{"STOR crash-1.7z.tmp", "APPE crash-1.7z.tmp", "RNFR crash-1.7z.tmp",
                                        "RNTO crash-1.7z"}));
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crash-1.7z"});
    EXPECT_EQ(read_file(server->root_folder() + "/crash-1.7z"), read_file(archive));
}

TEST_F(UploadTest, CutTransferIsResumedFromTheServersSize) {
    peers::ftp_faults cut;
    cut.cut_first_stor = 64 * 1024;
    start_server(cut);
    const std::string archive = make_archive("crash-2.7z", 300 * 1024);

    ASSERT_TRUE(Upload::instance().upload(archive, false));

    const std::vector<std::string> commands = transfer_commands(server->commands());
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "STOR crash-2.7z.tmp");
    EXPECT_EQ(commands[1], "SIZE crash-2.7z.tmp");
    EXPECT_EQ(commands[2], "APPE crash-2.7z.tmp");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR crash-2.7z.tmp"), 1);
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crash-2.7z"});
    EXPECT_EQ(read_file(server->root_folder() + "/crash-2.7z"), read_file(archive));
}

TEST_F(UploadTest, ResumeAppendsToAPartialTmpAtOnce) {
    start_server();
    const std::string archive = make_archive("crash-3.7z", 100 * 1024);
    write_file(server->root_folder() + "/crash-3.7z.tmp", read_file(archive).substr(0, 40000));

    ASSERT_TRUE(Upload::instance().upload(archive, true));

    const std::vector<std::string> commands = transfer_commands(server->commands());
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "SIZE crash-3.7z.tmp");
    EXPECT_EQ(commands[1], "APPE crash-3.7z.tmp");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR crash-3.7z.tmp"), 0);
    EXPECT_EQ(read_file(server->root_folder() + "/crash-3.7z"), read_file(archive));
}

// What the server holds decides where the transfer goes on: nothing yet (the archive is sent
// whole) or a ".tmp" longer than the archive (it cannot be the archive's start: sent again from the beginning).
TEST_F(UploadTest, ResumeWithoutAMatchingStartSendsTheWholeFile) {
    struct Case {
        const char* name;
        std::size_t stale_size;  // 0: no ".tmp" on the server
    };
    for (const Case& c : {Case{"none.7z", 0}, Case{"longer.7z", 90000}}) {
        SCOPED_TRACE(c.name);
        start_server();
        const std::string archive = make_archive(c.name, 50000);
        if (c.stale_size > 0)
            write_file(server->root_folder() + "/" + c.name + ".tmp", pattern_bytes(c.stale_size));

        ASSERT_TRUE(Upload::instance().upload(archive, true));

        EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{c.name});
        EXPECT_EQ(read_file(server->root_folder() + "/" + c.name), read_file(archive));
    }
}

TEST_F(UploadTest, RefusedSizeGivesFiveAttemptsWithAPauseAfterEach) {
    peers::ftp_faults refuse;
    refuse.refuse_size = true;
    start_server(refuse);
    const std::string archive = make_archive("crash-4.7z", 10000);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(Upload::instance().upload(archive, true));
    const auto took = std::chrono::steady_clock::now() - started;

    const std::vector<std::string> commands = transfer_commands(server->commands());
    EXPECT_EQ(commands, std::vector<std::string>(5, "SIZE crash-4.7z.tmp"));
    EXPECT_GE(took, 5 * short_pause);
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_TRUE(names_in(server->root_folder()).empty());
}

TEST_F(UploadTest, BaseUrlPathFoldersAreCreated) {
    start_server({}, "/crash/2026");
    const std::string archive = make_archive("crash-5.7z", 5000);

    ASSERT_TRUE(Upload::instance().upload(archive, false));

    EXPECT_EQ(read_file(server->root_folder() + "/crash/2026/crash-5.7z"), read_file(archive));
}

// The settings key wins; without it the installed service key serves; without both nothing is sent.
TEST_F(UploadTest, BaseUrlComesFromTheSettingsElseTheServiceKey) {
    start_server();
    const std::string archive = make_archive("crash-6.7z", 5000);
    ASSERT_TRUE(
        winport::write_profile_string(L"crash", L"crashlog_upload", L"", crashsend::crash_settings_file()));

    EXPECT_FALSE(Upload::instance().upload(archive, false));
    EXPECT_TRUE(server->commands().empty());

    write_file(work("service_keys.ini"), "[keys]\ncrashlog_upload=" + server->base_url() + "\n");
    winport::set_service_keys_file(widen(work("service_keys.ini")));
    EXPECT_TRUE(Upload::instance().upload(archive, false));
    EXPECT_EQ(read_file(server->root_folder() + "/crash-6.7z"), read_file(archive));
}

TEST_F(UploadTest, TraceShowsTheCommandsButNotThePassword) {
    start_server();
    write_setting(L"trace", "1");
    const std::string archive = make_archive("crash-7.7z", 5000);

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Upload::instance().upload(archive, false));
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    EXPECT_NE(output.find("PASS ****"), std::string::npos) << output;
    EXPECT_NE(output.find("RNTO crash-7.7z"), std::string::npos) << output;
    EXPECT_EQ(output.find(peers::ftp_peer::password), std::string::npos) << output;
}

TEST_F(UploadTest, NoTraceWithoutTheSetting) {
    start_server();
    const std::string archive = make_archive("crash-8.7z", 5000);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(Upload::instance().upload(archive, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(UploadTest, OnlyFtpUrlsAreFollowed) {
    write_setting(L"crashlog_upload", "file://" + work("elsewhere"));
    fs::create_directory(work("elsewhere"));
    const std::string archive = make_archive("crash-9.7z", 5000);

    EXPECT_FALSE(Upload::instance().upload(archive, false));
    EXPECT_TRUE(names_in(work("elsewhere")).empty());
}

}  // namespace

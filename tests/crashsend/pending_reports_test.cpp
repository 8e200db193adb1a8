#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "crashsend/crash_reports.h"
#include "crashsend/upload_turn.h"
#include "crashsend_fixture.h"

namespace fs = std::filesystem;

namespace {

using PendingReportsTest = CrashsendTest;

TEST_F(PendingReportsTest, PendingFolderLiesInThePrivateStateFolder) {
    EXPECT_EQ(crashsend::pending_folder(), state_folder() + "MirvoCrashRpt/");
}

// A report packed while the server could not be reached is sent at a start after the session
// ended, as the crash handler leaves it: packed into the pending folder.
TEST_F(PendingReportsTest, AReportNotSentOutlastsTheSessionAndGoesAtALaterStart) {
    const std::string pending = crashsend::pending_folder();
    fs::create_directories(pending + "crash-7-9");
    write_file(pending + "crash-7-9.dmp", pattern_bytes(5000));
    write_setting(L"crashlog_upload", "ftp://127.0.0.1:1");  // nothing listens there
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(crashsend::send_report({"crash-7-9.dmp", pending + "crash-7-9", pending, ""}), 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(names_in(pending), std::vector<std::string>{"crash-7-9.7z"});

    end_session();
    start_server();  // the host writes the settings again at its start
    EXPECT_EQ(run_crashsend_program({}, work("output.txt")).exit_code, 0);

    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crash-7-9.7z"});
    EXPECT_TRUE(names_in(pending).empty());
}

// Two runs sending at once would append to the same ".tmp" on the server: a run that finds
// another one sending leaves the pending archives to it.
TEST_F(PendingReportsTest, ARunWhileAnotherSendsLeavesThePendingArchivesAlone) {
    start_server();
    const std::string pending = crashsend::pending_folder();
    fs::create_directories(pending);
    write_file(pending + "crash-1-2.7z", pattern_bytes(3000));
    {
        const crashsend::UploadTurn other_run;
        ASSERT_TRUE(other_run.taken());
        EXPECT_EQ(run_crashsend_program({}, work("output.txt")).exit_code, 0);
        EXPECT_EQ(names_in(pending), std::vector<std::string>{"crash-1-2.7z"});
        EXPECT_TRUE(names_in(server->root_folder()).empty());
    }
    EXPECT_EQ(run_crashsend_program({}, work("output.txt")).exit_code, 0);
    EXPECT_TRUE(names_in(pending).empty());
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crash-1-2.7z"});
}

TEST_F(PendingReportsTest, RefusedArchiveStaysTheOthersAreSentAndDeleted) {
    peers::ftp_faults refuse;
    refuse.refuse_names = "refused";
    start_server(refuse);
    const std::string pending = crashsend::pending_folder();
    fs::create_directory(pending);
    write_file(pending + "a-refused.7z", pattern_bytes(3000));
    write_file(pending + "b.7z", pattern_bytes(4000));
    write_file(pending + "notes.txt", "not an archive");
    fs::create_directory(pending + "x.7z");

    EXPECT_EQ(crashsend::run_crashsend({}), 0);

    EXPECT_EQ(names_in(pending), (std::vector<std::string>{"a-refused.7z", "notes.txt", "x.7z"}));
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"b.7z"});
    EXPECT_EQ(read_file(server->root_folder() + "/b.7z"), pattern_bytes(4000));
}

TEST_F(PendingReportsTest, NoPendingFolderEndsAtOnceSilently) {
    const ProgramRun run = run_crashsend_program({}, work("output.txt"));
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(fs::exists(crashsend::pending_folder()));
}

// The host starts the program at every start-up: with nothing to send it loads neither the
// toolkit nor libcurl (the loader's own trace tells what it mapped).
TEST_F(PendingReportsTest, NothingToSendLoadsNeitherTheToolkitNorLibcurl) {
    const std::string pending = crashsend::pending_folder();
    const std::vector<std::function<void()>> cases = {
        [] {},
        [&] { fs::create_directory(pending); },
        [&] {
            write_file(pending + "notes.txt", "not an archive");
            fs::create_directory(pending + "x.7z");
        }};
    for (size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(index);
        cases[index]();
        const std::string trace = work("loader_" + std::to_string(index));
        fs::create_directory(trace);
        setenv("LD_DEBUG", "files", 1);
        setenv("LD_DEBUG_OUTPUT", (trace + "/ld").c_str(), 1);
        const ProgramRun run = run_crashsend_program({}, work("output.txt"));
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");

        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.output, "");
        std::string loaded;
        for (const std::string& name : names_in(trace)) loaded += read_file(trace + "/" + name);
        EXPECT_NE(loaded.find("libstdc++"), std::string::npos) << "no loader trace";
        for (const char* library : {"libcurl", "libguicore", "libQt6", "libcrashsend_work"})
            EXPECT_EQ(loaded.find(library), std::string::npos) << library;
    }
}

// The program as the host starts it, with the trace on: nothing it prints holds the password.
TEST_F(PendingReportsTest, ProgramSendsPendingArchivesWithoutShowingThePassword) {
    start_server();
    write_setting(L"trace", "1");
    const std::string pending = crashsend::pending_folder();
    fs::create_directory(pending);
    write_file(pending + "crash-1-2.7z", pattern_bytes(70000));

    const ProgramRun run = run_crashsend_program({"one", "two"}, work("output.txt"));

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(names_in(pending).empty());
    EXPECT_EQ(read_file(server->root_folder() + "/crash-1-2.7z"), pattern_bytes(70000));
    EXPECT_NE(run.output.find("PASS ****"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(peers::ftp_peer::password), std::string::npos) << run.output;
    EXPECT_EQ(server->output().find(peers::ftp_peer::password), std::string::npos);
}

}  // namespace

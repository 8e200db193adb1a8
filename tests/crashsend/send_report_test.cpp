/*
 * Checks how one crash report is packed, sent and cleaned up, by calling the sender in the test
 * process or by running the installed program. SetUp lays out a dump in "out", a report folder and
 * an extra file; the tests vary the server, archiver, names or display and look at the result and
 * at what is left. Where start_server is not called no upload address is written, so a finished
 * archive stays in "out" and can be listed there.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <peers/run_tool.h>

#include "crashsend/crash_reports.h"
#include "crashsend_fixture.h"

namespace fs = std::filesystem;

namespace {

class SendReportTest : public CrashsendTest {
protected:
    void SetUp() override {
        CrashsendTest::SetUp();
        fs::create_directories(work("out"));
        fs::create_directories(work("report"));
        write_file(work("report/crash.log"), "report text");
        write_file(work("out/crashdump"), pattern_bytes(20000));
        write_file(work("extra.txt"), "extra");
    }

    crashsend::ReportArguments arguments(const std::string& report_folder) const {
        return {"crashdump", report_folder, work("out"), work("extra.txt")};
    }

    // `7zr l` of an archive: the listing's text.
    std::string listing(const std::string& archive) const {
        const std::string output = work("listing.txt");
        EXPECT_TRUE(peers::run_tool({crashsend::default_archiver, "l", archive}, output));
        return read_file(output);
    }
};

TEST_F(SendReportTest, PacksDumpFolderAndExtraFileAndSendsTheArchive) {
    start_server();

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exit_code = crashsend::send_report(arguments(work("report") + "/"));
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(printed, "Get Windows OS Information.\n");
    EXPECT_NE(logged.find("非常抱歉，程序出现异常，我们已经产生了相关错误报告。"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("出错提示"), std::string::npos) << logged;
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crashdump.7z"});
    const std::string listed = listing(server->root_folder() + "/crashdump.7z");
    // WinOSInfo.txt is not among the files SetUp wrote: send_report adds it to the report folder
    // before packing.
    for (const char* name : {"crashdump", "report/WinOSInfo.txt", "report/crash.log", "extra.txt"}) {
        EXPECT_NE(listed.find(name), std::string::npos) << name << "\n" << listed;
    }
    EXPECT_TRUE(names_in(work("out")).empty()) << "dump and archive are deleted";
    EXPECT_NE(read_file(work("report/WinOSInfo.txt")).find("Kernel: Linux"), std::string::npos);
}

// The crash handler's report folder beside its dump holds a copy of the memory map (home paths,
// mapped file names): once packed it is gone, whether the archive could be sent or not. A folder
// anyone else names is left as it is.
TEST_F(SendReportTest, TheCrashHandlersReportFolderGoesOnceItIsPacked) {
    // The first two folders lie beside the dump and carry its name without the extension; the
    // third has the same name but another parent, so the name alone does not get a folder deleted.
    // The second also ends with a slash, which must not change the outcome.
    const struct {
        const char* what;
        bool server;
        std::string folder;
        bool removed;
    } cases[] = {
        {"sent", true, work("out/crash-7-9"), true},
        {"not sent", false, work("out/crash-7-9/"), true},
        {"a folder elsewhere", true, work("report/crash-7-9"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.server) start_server();
        if (!c.server) write_setting(L"crashlog_upload", "ftp://127.0.0.1:1");
        fs::create_directories(c.folder);
        write_file(c.folder + "/maps", "7f00-7f01 r-xp 0 08:01 1 /home/someone/lib.so");
        write_file(work("out/crash-7-9.dmp"), pattern_bytes(300));
        // The case that is not sent leaves its archive here; the next case packs under the same
        // name and must start without it.
        fs::remove(work("out/crash-7-9.7z"));

        EXPECT_EQ(crashsend::send_report({"crash-7-9.dmp", c.folder, work("out"), ""}), 0);

        EXPECT_EQ(fs::exists(c.folder), !c.removed);
        const std::string archive =
            c.server ? server->root_folder() + "/crash-7-9.7z" : work("out/crash-7-9.7z");
        EXPECT_NE(listing(archive).find("crash-7-9/maps"), std::string::npos);
        fs::remove_all(c.folder);
    }
}

TEST_F(SendReportTest, ArchiveStaysWhenTheUploadFails) {
    const int exit_code = crashsend::send_report(arguments(work("report")));

    // A failed upload still gives 0: the archive is whole and a later run can send it, so the dump
    // is no longer needed.
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(names_in(work("out")), std::vector<std::string>{"crashdump.7z"});
}

// A pending run at the next start lists "*.7z" in the same folder: while the archiver writes,
// no such name may be there, or a half-written archive would be sent and deleted.
TEST_F(SendReportTest, ArchiveHasItsNameOnlyOnceWhole) {
    const std::string archiver = work("recording_archiver");
    // The wrapper runs the real archiver with its arguments unchanged, then lists "out" before
    // control returns to send_report: the names seen are those at the end of packing, before the
    // archive gets its final one.
    write_file(archiver, "#!/bin/sh\n" + std::string(crashsend::default_archiver) +
                             " \"$@\" >/dev/null\nls \"" + work("out") + "\" > \"" +
                             work("seen_while_packing") + "\"\n");
    fs::permissions(archiver, fs::perms::owner_all);

    EXPECT_EQ(crashsend::send_report(arguments(work("report")), archiver), 0);

    // ls writes one name per line into a file, so this finds only names that end in ".7z"; a
    // temporary name with ".7z" in its middle is allowed.
    EXPECT_EQ(read_file(work("seen_while_packing")).find(".7z\n"), std::string::npos)
        << read_file(work("seen_while_packing"));
    EXPECT_EQ(names_in(work("out")), std::vector<std::string>{"crashdump.7z"});
    EXPECT_NE(listing(work("out/crashdump.7z")).find("report/crash.log"), std::string::npos);
}

TEST_F(SendReportTest, RefusedReportFolderPrintsInvalidFolder) {
    write_file(work("a_file"), "not a folder");
    // Slashes alone would name the root folder, which must not be packed.
    for (const std::string& folder : {work("a_file"), work("missing"), std::string(), std::string("///")}) {
        SCOPED_TRACE(folder);
        testing::internal::CaptureStdout();
        EXPECT_EQ(crashsend::send_report(arguments(folder)), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid Folder.\n");
        EXPECT_TRUE(fs::exists(work("out/crashdump")));
    }
}

TEST_F(SendReportTest, DumpStaysWhenNoArchiveWasMade) {
    EXPECT_EQ(crashsend::send_report(arguments(work("report")), work("no_such_archiver")), -1);
    EXPECT_EQ(names_in(work("out")), std::vector<std::string>{"crashdump"});
}

// Names reach the archiver as arguments, never through a shell, and never as its switches.
TEST_F(SendReportTest, FolderNamesAreNeverCommands) {
    const std::string marker = work("marker");
    // In a shell the quote would close a quoted argument and touch would create the marker. The
    // slashes in the marker's path make this a nested folder, which create_directories makes
    // without creating the marker itself.
    const std::string odd = work("x\" ; touch " + marker + " ; \"");
    fs::create_directories(odd);
    fs::create_directories(work("-sdel"));
    write_file(work("-sdel/kept.txt"), "kept");

    EXPECT_EQ(crashsend::send_report(arguments(odd)), 0);
    EXPECT_FALSE(fs::exists(marker));

    // The first call used up the dump and, with no server, left its archive; without the removal
    // the listing below could show the old one.
    write_file(work("out/crashdump"), pattern_bytes(100));
    fs::remove(work("out/crashdump.7z"));
    // Only a relative name can begin with '-', so the test works from the parent folder. Taken as
    // a 7z switch, -sdel would delete the files after packing, and kept.txt would be gone.
    fs::current_path(work(""));
    EXPECT_EQ(crashsend::send_report({"crashdump", "-sdel", work("out"), ""}), 0);
    EXPECT_TRUE(fs::exists(work("-sdel/kept.txt")));
    EXPECT_NE(listing(work("out/crashdump.7z")).find("-sdel/kept.txt"), std::string::npos);
}

TEST_F(SendReportTest, DumpNameWithADotLosesItsExtension) {
    fs::rename(work("out/crashdump"), work("out/crash.2026.dmp"));
    // Only the last extension goes: crash.2026.dmp becomes crash.2026.7z, not crash.7z. Three
    // arguments are enough, as the extra file may be left out.
    EXPECT_EQ(crashsend::run_crashsend({"crash.2026.dmp", work("report"), work("out")}), 0);
    EXPECT_EQ(names_in(work("out")), std::vector<std::string>{"crash.2026.7z"});
}

// Without a display nobody can be asked: the text goes to standard error, nothing is packed.
TEST_F(SendReportTest, WithoutADisplayNothingIsPackedOrSent) {
    start_server();
    // The program inherits this process's environment, so the variables are removed here and put
    // back right after the run for later tests; one that was not set stays unset.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    const ProgramRun run =
        run_crashsend_program({"crashdump", work("report"), work("out")}, work("output.txt"));
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);

    // An exit status keeps eight bits, so -1 arrives as 255.
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_NE(run.output.find("非常抱歉，程序出现异常，我们已经产生了相关错误报告。"), std::string::npos)
        << run.output;
    EXPECT_EQ(names_in(work("out")), std::vector<std::string>{"crashdump"});
    // No WinOSInfo.txt: the run ended before it added anything to the report folder.
    EXPECT_EQ(names_in(work("report")), std::vector<std::string>{"crash.log"});
    EXPECT_TRUE(server->commands().empty());
}

TEST_F(SendReportTest, ProgramReportsAndSends) {
    start_server();
    // The trace makes the program print the FTP commands, which gives the password check at the
    // end something to search.
    write_setting(L"trace", "1");
    const ProgramRun run = run_crashsend_program(
        {"crashdump", work("report"), work("out"), work("extra.txt")}, work("output.txt"));

    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("Get Windows OS Information."), std::string::npos) << run.output;
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crashdump.7z"});
    EXPECT_TRUE(names_in(work("out")).empty());
    EXPECT_EQ(run.output.find(peers::ftp_peer::password), std::string::npos) << run.output;
}

}  // namespace

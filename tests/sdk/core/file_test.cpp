/*
 * Checks how File creates folders, tests for existence and purges files by age and extension, on
 * real temporary folders. The purge tests set modification times through touch and compare what is
 * left afterwards. Captured log records tell a refusal or failure from a call that merely found
 * nothing to do.
 */
#include "parlo_core/file.h"

#include <fstream>
#include <unistd.h>

#include "parlo_core/log_capture.h"
#include "sdk_core_fixtures.h"

using parlo::common::File;
using sdk_core_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// The time is set after the stream has been closed, because writing would set it to the present
// again. from_sys converts the wall time to the clock of the file system.
void touch(const std::string& path, winport::Clock::wall_time modified) {
    std::ofstream(path) << "x";
    fs::last_write_time(path, std::chrono::file_clock::from_sys(modified));
}

}  // namespace

TEST(FileHelpers, CreateDirsAndExistenceTests) {
    TempFolder folder;
    parlo::log::CapturingAppender capture;
    EXPECT_FALSE(File::createDirs(std::string()));
    EXPECT_TRUE(capture.contains("path is nullptr!!"));

    EXPECT_TRUE(File::createDirs(folder / "a/b"));
    EXPECT_TRUE(File::isDirExists(folder / "a/b"));
    // A folder that already exists counts as success, also with a separator at the end.
    EXPECT_TRUE(File::createDirs(std::wstring(folder.path().wstring() + L"/a/b/")));
    EXPECT_TRUE(File::createDirs(folder / "c\\d"));  // a "\\" separates too
    EXPECT_TRUE(File::isDirExists(folder / "c/d"));

    std::ofstream(folder / "file") << "x";
    // isFileExists is true for a folder too: it asks only whether the path exists. isDirExists is
    // the stricter of the two.
    EXPECT_TRUE(File::isFileExists(folder / "a"));
    EXPECT_FALSE(File::isDirExists(folder / "file"));
    EXPECT_TRUE(File::isFileExists(folder.path().wstring() + L"/file"));
    EXPECT_FALSE(File::isFileExists(folder / "missing"));

    capture.clear();
    EXPECT_FALSE(File::createDirs(folder / "file/sub"));
    EXPECT_TRUE(capture.contains("mkdir fail."));

    capture.clear();
    EXPECT_FALSE(File::removeFile(folder / "missing"));
    // A missing file is no error for the file system, so the code is 0 although the removal is
    // reported as failed.
    EXPECT_TRUE(capture.contains("remove " + (folder / "missing") + " failed. code=0, msg="));
    EXPECT_TRUE(File::removeFile(folder / "file"));
}

// The age limit is strict: a file exactly at the limit stays, one a second older goes. Only
// files directly inside the folder with the exact extension are candidates.
TEST(FileHelpers, PurgeByAgeAndExtension) {
    TempFolder folder;
    TempFolder outside;
    // A fixed clock makes the ages exact. With the running clock, limit.plog would pass the limit
    // before the purge looks at it.
    winport::ManualClock clock(winport::Clock::wall_time{std::chrono::seconds{1'700'000'000}});
    winport::ScopedClock installed(clock);
    const auto now = clock.wall_now();
    // One second more than the 86400 used as the limit below.
    const auto old = now - std::chrono::seconds(86401);
    touch(folder / "gone.plog", old);
    touch(folder / "limit.plog", now - std::chrono::seconds(86400));
    touch(folder / "case.PLOG", old);
    touch(folder / "x.plog.bak", old);
    fs::create_directory(folder / "sub");
    touch(folder / "sub/deep.plog", old);
    touch(outside / "target.plog", old);
    // The link's name matches, and the age of its target is over the limit, so the purge must
    // remove the link itself and not what it points to.
    fs::create_symlink(outside / "target.plog", folder / "link.plog");

    File::removeFiles(folder.path().string(), ".plog", 86400);

    EXPECT_FALSE(fs::exists(folder / "gone.plog"));
    EXPECT_TRUE(fs::exists(folder / "limit.plog"));
    EXPECT_TRUE(fs::exists(folder / "case.PLOG"));
    EXPECT_TRUE(fs::exists(folder / "x.plog.bak"));
    EXPECT_TRUE(fs::exists(folder / "sub/deep.plog"));
    // is_symlink looks at the link, whereas exists would follow it to the target.
    EXPECT_FALSE(fs::is_symlink(folder / "link.plog"));
    EXPECT_TRUE(fs::exists(outside / "target.plog")) << "a link's target outside the folder stays";

    File::removeFiles(folder.path().wstring(), L"", 86400);  // any name
    EXPECT_FALSE(fs::exists(folder / "case.PLOG"));
    EXPECT_FALSE(fs::exists(folder / "x.plog.bak"));
    EXPECT_TRUE(fs::exists(folder / "limit.plog"));

    // With no extension and a limit of 0 the folder goes with all it still holds, including
    // limit.plog and sub/deep.plog.
    File::removeFiles(folder.path().string(), "", 0);  // the folder itself
    EXPECT_FALSE(fs::exists(folder.path()));
}

// Besides what is not a folder, the root and the current folder are refused however they are
// spelt. (An extension no file has keeps a wrongly accepted root safe.)
TEST(FileHelpers, PurgeRefusesWhatIsNotAFolderTheRootAndTheCurrentFolder) {
    TempFolder folder;
    fs::create_directory(folder / "sub");
    // 48 hours is well past the limit of 3600 seconds, so this file would be lost if a spelling of
    // the current folder were accepted.
    touch(folder / "old.purge-test", winport::clock().wall_now() - std::chrono::hours(48));
    std::ofstream(folder / "plain") << "x";
    const fs::path previous = fs::current_path();
    // Makes "." and "sub/.." mean the temporary folder. The previous folder is restored before the
    // checks and before the temporary one is removed.
    fs::current_path(folder.path());
    parlo::log::CapturingAppender capture;

    const std::string refused[] = {"",   folder / "plain", "/",       "/.", "//", "/tmp/..", "/tmp/../", ".",
                                   "./", "sub/..",         "sub/../."};
    for (const std::string& path : refused) File::removeFiles(path, ".purge-test", 3600);
    // The same arguments as the call that deletes a whole folder, here with an empty path.
    File::removeFiles("", "", 0);

    fs::current_path(previous);
    EXPECT_TRUE(fs::exists(folder / "plain"));
    EXPECT_TRUE(fs::exists(folder / "old.purge-test"));
    std::size_t refusals = 0;
    for (const auto& record : capture.records())
        refusals += record.message.find(" not is directory!!!") != std::string::npos;
    // Eleven paths in the list and the extra call make twelve refusals. The next check rules out
    // any other message.
    EXPECT_EQ(refusals, std::size(refused) + 1);
    EXPECT_EQ(capture.records().size(), refusals);
}

// A link whose target is gone is skipped; the walk goes on to every other entry.
TEST(FileHelpers, PurgeSkipsDanglingLinks) {
    TempFolder folder;
    const auto old = winport::clock().wall_now() - std::chrono::hours(48);
    for (const char* name : {"a.plog", "b.plog", "c.plog", "d.plog"}) touch(folder / name, old);
    // The order in which a folder is listed is not specified, so two links among four files make
    // it likely that a walk stopping at a link leaves a file behind.
    for (const char* name : {"dangling1.plog", "dangling2.plog"})
        fs::create_symlink(folder / "missing-target", folder / name);
    parlo::log::CapturingAppender capture;

    File::removeFiles(folder.path().string(), ".plog", 86400);

    for (const char* name : {"a.plog", "b.plog", "c.plog", "d.plog"})
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    // Skipping a link must not be logged as an error; lower severities are accepted.
    for (const auto& record : capture.records())
        EXPECT_NE(record.severity, parlo::log::error) << record.message;
}

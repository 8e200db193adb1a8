/*
 * Checks where the private temporary folder lies and that it belongs to the user alone: under the
 * runtime folder when there is one, else in a per-user folder under TMPDIR. Each call to
 * private_temp_folder checks the folder anew, so the tests alter it between calls and look at the
 * next answer.
 */
#include "winport/private_temp.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.h"

namespace fs = std::filesystem;

TEST(PrivateTemp, IsAFolderOfTheUserOnlyUnderTheRuntimeFolder) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    const std::wstring folder = winport::private_temp_folder();
    ASSERT_EQ(folder, widen((runtime.path() / "mirvo/temp/").string()));
    struct stat info {};
    ASSERT_EQ(stat((runtime.path() / "mirvo/temp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

TEST(PrivateTemp, FallsBackToTheTemporaryFolderPerUserMakesAnOpenOnePrivateAndRefusesALink) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    TempFolder tmp("TMPDIR");
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path base = tmp.path() / ("mirvo-" + std::to_string(getuid()));
    EXPECT_EQ(winport::private_temp_folder(), widen((base / "temp/").string()));
    // A folder left with open rights is made private again before it is used.
    fs::permissions(base / "temp", fs::perms::all, fs::perm_options::replace);
    // The second call finds the folder at 0777 and has to bring it back to 0700, not merely accept
    // it because it exists.
    EXPECT_FALSE(winport::private_temp_folder().empty());
    struct stat info {};
    ASSERT_EQ(stat((base / "temp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link planted in its place is never followed.
    fs::remove_all(base / "temp");
    // The link leads to a real folder of the same user, so a check that followed it would find
    // nothing wrong with the owner. The empty answer shows that the link itself was noticed.
    fs::create_directory_symlink(tmp.path(), base / "temp");
    EXPECT_EQ(winport::private_temp_folder(), L"");
}

#include "winport/private_state.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.h"

namespace fs = std::filesystem;

// Where the folder lies: the state folder when it is given as an absolute path, else the home's
// ~/.local/state (an unset, empty or relative value is ignored, as the XDG rules say).
TEST(PrivateState, IsAFolderOfTheUserOnlyUnderTheStateFolderElseTheHomes) {
    TempFolder home("HOME");
    TempFolder state("XDG_STATE_HOME");
    const std::string state_path = state.path().string();
    const struct {
        const char* what;
        const char* value;  // null: unset
        fs::path expected;
    } cases[] = {
        {"set", state_path.c_str(), state.path() / "mirvo"},
        {"unset", nullptr, home.path() / ".local/state/mirvo"},
        {"empty", "", home.path() / ".local/state/mirvo"},
        {"relative", "state", home.path() / ".local/state/mirvo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.value)
            setenv("XDG_STATE_HOME", std::string(c.value).c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(winport::private_state_folder(), widen(c.expected.string() + "/"));
        struct stat info {};
        ASSERT_EQ(lstat(c.expected.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, getuid());
    }
    setenv("XDG_STATE_HOME", state_path.c_str(), 1);

    // A link planted in its place is never followed.
    fs::remove_all(state.path() / "mirvo");
    fs::create_directory_symlink(home.path(), state.path() / "mirvo");
    EXPECT_EQ(winport::private_state_folder(), L"");
}

// The desktop shell: what opening a path and showing a file in its folder would start.
#include "winport/desktop_shell.h"

#include <fstream>
#include <gtest/gtest.h>

#include "temp_folder.h"

namespace {

// One launch the shell asked for. The defaulted comparison takes in all three fields, so whole run
// lists can be compared, including their order and whether the shell waited for the program.
struct started {
    std::wstring program;
    std::vector<std::wstring> arguments;
    bool wait;
    bool operator==(const started&) const = default;
};

// Puts a recording starter in place of the real one, so the tests see what would be started
// without starting it. file_manager_answers_ plays the outcome of the bus call.
class DesktopShell : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder_.path() / "a b,c.txt") << "x";
        winport::set_shell_starter([this](const std::wstring& program, const std::vector<std::wstring>& arguments,
                                          bool wait) {
            runs_.push_back({program, arguments, wait});
            // Only dbus-send can be made to fail; every other program counts as started.
            return program.ends_with(L"dbus-send") ? file_manager_answers_ : true;
        });
    }
    // The starter holds a pointer to this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { winport::set_shell_starter({}); }

    std::wstring path(const char* name) const { return (folder_.path() / name).wstring(); }

    TempFolder folder_;
    std::vector<started> runs_;
    bool file_manager_answers_ = true;
};

TEST_F(DesktopShell, OpeningNeedsAnExistingPathAndGivesItToTheDesktopAsOneArgument) {
    EXPECT_FALSE(winport::shell_open(path("missing.txt")));
    EXPECT_FALSE(winport::shell_open(L""));
    // Refused paths must be turned down before the starter is reached, so nothing is recorded for
    // them.
    EXPECT_TRUE(runs_.empty());
    EXPECT_TRUE(winport::shell_open(path("a b,c.txt")));
    EXPECT_EQ(runs_, (std::vector<started>{{L"/usr/bin/xdg-open", {path("a b,c.txt")}, false}}));
}

TEST_F(DesktopShell, AFileIsShownSelectedByTheFileManagerElseItsFolderOpens) {
    const std::wstring uri = winport::file_uri(path("a b,c.txt"));
    EXPECT_TRUE(uri.ends_with(L"/a%20b%2Cc.txt")) << "commas would split the bus argument";
    // The last field is true because the result of this call decides whether the folder has to be
    // opened instead; the xdg-open launches are not waited for.
    const started show{L"/usr/bin/dbus-send",
                       {L"--session", L"--print-reply", L"--reply-timeout=2000",
                        L"--dest=org.freedesktop.FileManager1", L"/org/freedesktop/FileManager1",
                        L"org.freedesktop.FileManager1.ShowItems", L"array:string:" + uri, L"string:"},
                       true};
    EXPECT_TRUE(winport::show_in_folder(path("a b,c.txt")));
    EXPECT_EQ(runs_, std::vector<started>{show});

    runs_.clear();
    file_manager_answers_ = false;
    EXPECT_TRUE(winport::show_in_folder(path("a b,c.txt")));
    // The failed bus call stays first in the list, followed by xdg-open with the parent folder
    // rather than the file.
    EXPECT_EQ(runs_, (std::vector<started>{show, {L"/usr/bin/xdg-open", {folder_.path().wstring()}, false}}));

    runs_.clear();
    // The file manager is still set to fail, yet no dbus-send is recorded: a missing file and a
    // folder both go straight to xdg-open. When the parent folder is missing too, the call fails
    // and adds no run, which leaves two.
    EXPECT_TRUE(winport::show_in_folder(path("gone.txt"))) << "a missing file's folder";
    EXPECT_TRUE(winport::show_in_folder(folder_.path().wstring()));
    EXPECT_FALSE(winport::show_in_folder(path("no/such/file")));
    EXPECT_EQ(runs_, (std::vector<started>{{L"/usr/bin/xdg-open", {folder_.path().wstring()}, false},
                                           {L"/usr/bin/xdg-open", {folder_.path().wstring()}, false}}));
    // The character U+4E2D is the three UTF-8 bytes E4 B8 AD, and each byte is escaped on its own.
    EXPECT_EQ(winport::file_uri(L"/t/中.txt"), L"file:///t/%E4%B8%AD.txt");
}

}  // namespace

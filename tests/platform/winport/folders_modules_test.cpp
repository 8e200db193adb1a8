/*
 * Checks the folder, module, process and system queries against the real machine: the actual
 * loader, /bin/sh, /proc and the environment. The folder and display tests change environment
 * variables, which belong to the whole process, so they must not run beside other threads that
 * read them. The process tests start real children, and each child that starts is reaped exactly
 * once, either by the test's own waitpid or by the layer's reaper.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

#include "hang_guard.h"
#include "temp_folder.h"
#include "winport/known_folders.h"
#include "winport/module.h"
#include "winport/network.h"
#include "winport/process.h"
#include "winport/system_info.h"
#include "test_folders.h"

namespace {

TEST(KnownFolders, ProgramFolderIsWhereTheTestRuns) {
    // The program folder is expected with its trailing slash, so callers can append a file name
    // directly. The path below it includes the name of the test binary, so renaming that binary
    // breaks this test.
    EXPECT_EQ(winport::program_folder(), widen(test_folders::test_bin("/")));
    EXPECT_EQ(winport::program_path(), widen(test_folders::test_bin("/winport_tests")));
    EXPECT_EQ(winport::temp_folder().back(), L'/');
}

TEST(KnownFolders, DocumentsComeFromTheUserDirsFile) {
    TempFolder home("HOME");
    TempFolder config("XDG_CONFIG_HOME");
    // Without a user-dirs.dirs file the answer is Documents under the home folder.
    EXPECT_EQ(winport::documents_folder(), home.wide("Documents"));
    std::ofstream(config.path() / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n";
    // The file is looked up again on this second call. $HOME is replaced by the home folder, the
    // trailing slash is dropped and the desktop line before it is passed over.
    EXPECT_EQ(winport::documents_folder(), home.wide("Dokumente"));
}

TEST(Modules, LoadFindAndFreeWithTheLoadersErrorText) {
    std::string error;
    // A bare library name is left to the loader's search path, unlike the full path used further
    // down.
    winport::ModuleHandle math = winport::load_module(L"libm.so.6", &error);
    ASSERT_NE(math, nullptr) << error;
    auto* cosine = reinterpret_cast<double (*)(double)>(winport::find_symbol(math, "cos", &error));
    ASSERT_NE(cosine, nullptr) << error;
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(winport::find_symbol(math, "no_such_symbol", &error), nullptr);
    EXPECT_NE(error.find("no_such_symbol"), std::string::npos) << error;
    EXPECT_TRUE(winport::free_module(math));

    EXPECT_EQ(winport::load_module(L"/no/such/module.dll", &error), nullptr);
    EXPECT_NE(error.find("/no/such/module.dll"), std::string::npos) << error;
    // An empty name has to be refused explicitly, because glibc's dlopen answers it with a handle
    // to the main program.
    EXPECT_EQ(winport::load_module(L"", &error), nullptr);
}

TEST(Process, ArgumentsReachTheProgramUnparsed) {
    TempFolder folder;
    // With sh -c the first word after the script becomes $0, here the output file, and the other
    // three become $@. printf repeats its format for each of them, so a split or expanded argument
    // would change the number or text of the parts between the bars.
    const std::wstring out = folder.wide("out");
    // A shell given the arguments as separate words: quotes and $ stay as they are.
    const auto child = winport::start_process(
        L"/bin/sh", {L"-c", L"printf '%s|' \"$@\" > \"$0\"", out, L"a b", L"$HOME", L"\"q\""},
        winport::ProcessWindow::hidden);
    ASSERT_TRUE(child.ok()) << child.error;
    int status = -1;
    // Waiting first makes sure the shell has finished writing before the file is read.
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    std::ifstream in(folder.path() / "out");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "a b|$HOME|\"q\"|");
    // A program that does not exist is reported by the start itself, not later through a child's
    // exit status.
    EXPECT_FALSE(winport::start_process(L"/no/such/program", {}).ok());
}

// A child left to the reaper leaves no zombie: its entry goes once it ended.
TEST(Process, AChildLeftToTheReaperLeavesNoZombie) {
    const auto child = winport::start_process(L"/bin/true", {}, winport::ProcessWindow::hidden);
    ASSERT_TRUE(child.ok()) << child.error;
    winport::reap_when_ended(child.pid);
    // An ended child keeps its /proc entry until its parent reaps it, so the entry going away
    // proves the reaping. The test must not call waitpid here, as that would reap the child itself
    // and hide a reaper that does nothing.
    const std::filesystem::path entry = "/proc/" + std::to_string(child.pid);
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(20));
    while (std::filesystem::exists(entry) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(std::filesystem::exists(entry)) << "the ended child is still a zombie";
}

TEST(SystemInfo, DescribesTheMachine) {
    const winport::OsVersion version = winport::os_version();
    EXPECT_GE(version.major, 3u);
    EXPECT_FALSE(winport::distribution_name().empty());
    EXPECT_FALSE(winport::host_name().empty());
    EXPECT_TRUE(winport::is_network_alive().has_value());  // either answer is fine here
}

TEST(SystemInfo, DisplayIsAvailableWhenOneOfItsVariablesIsSet) {
    // All three variables are cleared first, since one left over from the session running the
    // tests would make the first check fail. Each value is copied before unsetenv can invalidate
    // it.
    const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : names) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        unsetenv(name);
    }
    EXPECT_FALSE(winport::display_available());
    for (const char* name : names) {
        SCOPED_TRACE(name);
        setenv(name, "", 1);
        EXPECT_FALSE(winport::display_available()) << "an empty value names no display";
        setenv(name, "x", 1);
        EXPECT_TRUE(winport::display_available());
        unsetenv(name);
    }
    // Only variables that were set before are put back; the loop above has left the others unset.
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace

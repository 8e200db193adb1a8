/*
 * Tests what is stored for a user: registry keys and values, generated secrets, and service keys
 * read from an ini file. The registry and secret tests work in a temporary config folder, so they
 * start empty and leave the real settings alone. Values are read back through a second key object,
 * from several threads or from a forked process, so the checks see what was stored and not what
 * one object remembers. In the racing tests the threads may finish in any order, but all must end
 * with the same value.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "lone_fork.h"
#include "temp_folder.h"
#include "winport/registry.h"
#include "winport/service_keys.h"
#include "winport/user_secret.h"
#include "test_folders.h"

using winport::RegistryKey;
using winport::RegistryRoot;

namespace {

TEST(Registry, ValuesRoundTripUnderTheUsersConfigFolder) {
    TempFolder config("XDG_CONFIG_HOME");
    const auto root = RegistryKey::root(RegistryRoot::current_user);
    ASSERT_TRUE(root);
    // Opening does not create: the key is absent until create_subkey makes it.
    EXPECT_FALSE(root->open_subkey(L"SOFTWARE\\tolvs\\parlo\\deviceId"));

    const auto key = root->create_subkey(L"SOFTWARE\\tolvs\\parlo\\deviceId");
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->get_string(L""));
    ASSERT_TRUE(key->set_string(L"", L"w_0123456789abcdef"));
    // Tab, equals sign, line break, percent, quotes and non-ASCII text are what a line-based text
    // store would have to escape, so both the name and the value carry some of them.
    ASSERT_TRUE(key->set_string(L"Path\t=\n%", L"\"/opt/mirvo/bin/Mirvo\" -autorun\n中文"));
    // Above 2147483647, so the value would come back changed if it passed through a signed 32-bit
    // integer.
    ASSERT_TRUE(key->set_int(L"count", 4000000000u));

    // Another opening, with other letter case and separators, sees the same values.
    const auto again =
        RegistryKey::root(RegistryRoot::current_user)->open_subkey(L"software/TOLVS//parlo\\DeviceID");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_string(L""), L"w_0123456789abcdef");
    EXPECT_EQ(again->get_string(L"PATH\t=\n%"), L"\"/opt/mirvo/bin/Mirvo\" -autorun\n中文");
    EXPECT_EQ(again->get_int(L"Count"), 4000000000u);
    EXPECT_FALSE(again->get_int(L""));  // a string does not read as an integer

    EXPECT_TRUE(again->delete_value(L"count"));
    EXPECT_FALSE(again->delete_value(L"count"));
    // The value was deleted through the other object, so a key object must not answer from a copy
    // read earlier.
    EXPECT_FALSE(key->get_int(L"count"));
    EXPECT_TRUE(key->get_string(L""));

    // The hives are apart; deleting a key takes its subkeys with it.
    EXPECT_FALSE(RegistryKey::root(RegistryRoot::classes_root)->open_subkey(L"SOFTWARE"));
    // Only the named key and what lies below it go; its parent is still there afterwards.
    EXPECT_TRUE(root->delete_subkey(L"software\\tolvs"));
    EXPECT_FALSE(root->open_subkey(L"SOFTWARE\\tolvs\\parlo"));
    EXPECT_TRUE(root->open_subkey(L"SOFTWARE"));
    EXPECT_FALSE(root->create_subkey(L"\\/"));  // no key name at all
}

TEST(Registry, KeyNamesCannotLeaveTheHive) {
    TempFolder config("XDG_CONFIG_HOME");
    const auto root = RegistryKey::root(RegistryRoot::classes_root);
    ASSERT_TRUE(root);
    // The dots are accepted as ordinary key names and not resolved as parent folders: the key is
    // made and found again under the same name, yet nothing appears further up in the config
    // folder.
    const auto key = root->create_subkey(L"..\\..\\..\\escaped");
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->set_string(L"", L"x"));
    EXPECT_FALSE(std::filesystem::exists(config.path() / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(config.path() / "mirvo" / "escaped"));
    EXPECT_EQ(root->open_subkey(L"..\\..\\..\\escaped")->get_string(L""), L"x");
}

TEST(Registry, ConcurrentWritersKeepEveryValue) {
    TempFolder config("XDG_CONFIG_HOME");
    const auto key = RegistryKey::root(RegistryRoot::current_user)->create_subkey(L"Software\\Run");
    ASSERT_TRUE(key);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        // The loop variable is copied because it changes while the thread runs; the key can be
        // shared by reference because all threads are joined before it goes. The 80 names are
        // distinct, so a missing value means that one writer overwrote another's change.
        writers.emplace_back([&key, writer] {
            for (std::uint32_t i = 0; i < 20; ++i)
                key->set_int(L"w" + std::to_wstring(writer) + L"_" + std::to_wstring(i), i);
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (int writer = 0; writer < 4; ++writer) {
        for (std::uint32_t i = 0; i < 20; ++i) {
            EXPECT_EQ(key->get_int(L"w" + std::to_wstring(writer) + L"_" + std::to_wstring(i)), i);
        }
    }
}

TEST(Registry, RacingSetUnlessAgreesOnTheFirstAcceptedValue) {
    TempFolder config("XDG_CONFIG_HOME");
    const auto key = RegistryKey::root(RegistryRoot::current_user)->create_subkey(L"Software\\Id");
    ASSERT_TRUE(key);
    // Accepts three characters or more: the stored "ab" is turned down and replaced, while "id0"
    // to "id7" are accepted. The first thread to get in therefore sets the value and the other
    // seven get that one back.
    const auto longEnough = [](const std::wstring& stored) { return stored.size() > 2; };
    ASSERT_TRUE(key->set_string(L"", L"ab"));  // not accepted: replaced
    // Sized before the threads start, so no slot moves and each thread writes only its own,
    // without a lock.
    std::vector<std::optional<std::wstring>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back(
            [&, i] { seen[i] = key->set_string_unless(L"", L"id" + std::to_wstring(i), longEnough); });
    for (std::thread& thread : threads) thread.join();
    // Needed before the comparison: eight failed calls would also make a set of one element.
    ASSERT_TRUE(seen.front());
    EXPECT_EQ(std::set(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(key->get_string(L""), seen.front());
}

TEST(UserSecret, RacingFirstUsesAgreeOnOneValue) {
    TempFolder config("XDG_CONFIG_HOME");
    std::vector<std::optional<std::string>> seen(8);
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = winport::user_secret("raced", 32); });
    for (std::thread& thread : threads) thread.join();
    ASSERT_TRUE(seen.front());
    EXPECT_EQ(std::set(seen.begin(), seen.end()).size(), 1u);
}

TEST(UserSecret, MadeOnceKeptPrivateAndSharedWithOtherProcesses) {
    TempFolder config("XDG_CONFIG_HOME");
    const auto secret = winport::user_secret("conf_file_key", 15);
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->size(), 15u);
    EXPECT_EQ(secret->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(winport::user_secret("conf_file_key", 15), secret);
    EXPECT_NE(winport::user_secret("db_key", 15), secret);
    EXPECT_FALSE(winport::user_secret("conf_file_key", 32));  // never replaced by another length
    EXPECT_FALSE(winport::user_secret("../escape", 8));

    struct stat info {};
    ASSERT_EQ(stat((config.path() / "mirvo" / "secrets" / "conf_file_key").c_str(), &info), 0);
    // The mask drops the file type bits, leaving owner read and write for the secret and, below,
    // full access for the owner alone on the folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((config.path() / "mirvo" / "secrets").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::string refusal;
    const pid_t child = lone_fork::fork_alone(refusal);
    ASSERT_GE(child, 0) << refusal;
    // The child leaves by _exit, so it runs none of the destructors and exit handlers it shares
    // with the parent, and its status is its whole report.
    if (child == 0) _exit(winport::user_secret("conf_file_key", 15) == secret ? 0 : 1);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ServiceKeys, ReadFromTheSettingsFileWithoutFallback) {
    TempFolder folder;
    std::ofstream(folder.path() / "service_keys.ini") << "; shared keys\n[keys]\nlogin_key=0011aabb\n";
    winport::set_service_keys_file(folder.wide("service_keys.ini"));
    const winport::ServiceKey key = winport::service_key("login_key");
    EXPECT_TRUE(key.ok());
    EXPECT_EQ(key.value, "0011aabb");
    // A missing key and a missing file have statuses of their own, so a caller can tell the two
    // apart.
    EXPECT_EQ(winport::service_key("other").status, winport::ServiceKey::Status::key_missing);

    winport::set_service_keys_file(folder.wide("missing.ini"));
    const winport::ServiceKey missing = winport::service_key("login_key");
    EXPECT_EQ(missing.status, winport::ServiceKey::Status::file_missing);
    EXPECT_EQ(missing.value, "");

    // The file installed with the program parses.
    winport::set_service_keys_file(widen(test_folders::dist("/data/service_keys.ini")));
    // A status of key_missing and not file_missing shows that the installed file was found and
    // read.
    EXPECT_EQ(winport::service_key("no_such_key").status, winport::ServiceKey::Status::key_missing);
    // The chosen file is kept outside this test, so the choice is cleared for whatever runs next.
    winport::set_service_keys_file({});
}

}  // namespace

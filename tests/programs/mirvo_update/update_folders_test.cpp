// The updater's folders, and that the host's update window names the same update folder.
#include "mirvo_update/update_folders.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "update_files/update_files.h"
#include "updater_tree.h"

namespace fs = std::filesystem;
using mirvo_update::init_path;

namespace {

TEST(UpdaterEncoder, EncodesWithDotForSlash) {
    struct Case {
        std::string bytes;
        std::wstring encoded;
    };
    const Case cases[] = {
        {"abc", L"YWJj"},
        {"\x64\x3A\x5C\xC8\xED\xBC\xFE\x5C", L"ZDpcyO28.lw="},
        {"\x65\x3A\x5C\xB9\xA4\xBE\xDF\x5C", L"ZTpcuaS+31w="},
        {"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ferlo::encode_path_base64(c.bytes), c.encoded) << c.bytes.size();
}

using UpdaterFolders = UpdaterTree;

TEST_F(UpdaterFolders, FollowTheInstallFolder) {
    init();
    const std::wstring root = widen(app().string()) + L"/";
    const mirvo_update::update_folders& f = state.folders;
    EXPECT_EQ(f.install_folder, program_folder());
    EXPECT_EQ(f.install_root, root);
    EXPECT_EQ(f.data_folder, root + L"data/");
    EXPECT_EQ(f.data_root, widen(default_root().string()) + L"/");
    EXPECT_EQ(f.update_folder_name, ferlo::encode_path_base64(app().string() + "/"));
    EXPECT_EQ(f.update_folder, f.data_root + L"update/" + f.update_folder_name + L"/");
    EXPECT_TRUE(fs::is_directory(fs::path(f.update_folder)));
    EXPECT_TRUE(logged(L"update start 100"));

    // Written with "\" and without the trailing separator, the folder is the same.
    mirvo_update::update_folders again;
    std::wstring backslashed = program_folder();
    backslashed.pop_back();
    for (wchar_t& c : backslashed)
        if (c == L'/') c = L'\\';
    ASSERT_TRUE(init_path(backslashed, again));
    EXPECT_EQ(again.update_folder, f.update_folder);
}

TEST_F(UpdaterFolders, EqualTheHostsUpdateFolder) {
    write_root_data_path((top() / "shared data").string());
    init();
    ferlo::dll_manager manager(program_folder());
    ferlo::main_object& main = manager.main();
    ASSERT_TRUE(main.init_paths());
    const std::wstring host_folder = std::wstring(main.get_path(qel::kx::path_data_root)) + L"update/" +
                                     ferlo::install_id(main.get_path(qel::kx::path_root)) + L"/";
    EXPECT_EQ(state.folders.update_folder, host_folder);
    EXPECT_EQ(state.folders.update_folder, widen((top() / "shared data").string()) + L"/update/" +
                                               state.folders.update_folder_name + L"/");
}

TEST_F(UpdaterFolders, ChooseTheDataRoot) {
    const std::string custom = (top() / "custom").string();
    struct Case {
        const char* what;
        std::string root_data_path;  // "-": no tolv.ini
        bool file_in_place;          // a file where the set root would be
        std::string expected;        // "" the default root
    };
    const Case cases[] = {
        {"no tolv.ini", "-", false, ""},
        {"empty value", "", false, ""},
        {"no trailing separator", custom + "/sub", false, custom + "/sub/"},
        {"written with backslashes", custom + "\\win\\style\\", false, custom + "/win/style/"},
        {"refused root", custom + "/taken", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(bin() / "tolv.ini");
        if (c.root_data_path != "-") write_root_data_path(c.root_data_path);
        if (c.file_in_place) write_bytes(c.root_data_path, "a file");
        mirvo_update::update_folders folders;
        ASSERT_TRUE(init_path(program_folder(), folders));
        EXPECT_EQ(folders.data_root,
                  c.expected.empty() ? widen(default_root().string()) + L"/" : widen(c.expected));
        EXPECT_TRUE(folders.data_root_writable);
        EXPECT_TRUE(fs::is_directory(fs::path(folders.update_folder)));
    }
}

TEST_F(UpdaterFolders, RefuseWhenNoDataRootCanBeWritten) {
    write_bytes(top() / "taken", "a file");
    write_root_data_path((top() / "taken").string());
    write_bytes(documents(), "a file where the documents folder would be");
    mirvo_update::update_folders folders;
    EXPECT_FALSE(init_path(program_folder(), folders));
    EXPECT_FALSE(folders.data_root_writable);
    for (const fs::path& tree : {top(), documents().parent_path()})
        for (const auto& entry : fs::recursive_directory_iterator(tree))
            EXPECT_NE(entry.path().extension(), ".log") << entry.path();
}

// Run as another user, the updater finds a set root it may not write (EACCES on the probe file).
TEST_F(UpdaterFolders, RefusedForAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a program as another user needs root";
    constexpr uid_t nobody = 65534;
    const auto open_to_all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& folder : {top(), app(), bin()}) fs::permissions(folder, open_to_all);
    fs::create_directories(top() / "root_only");
    fs::permissions(top() / "root_only", open_to_all);
    write_root_data_path((top() / "root_only").string());
    const fs::path home = top() / "home";
    fs::create_directories(home);
    const auto probe = [&](uid_t home_owner) {
        EXPECT_EQ(::chown(home.c_str(), home_owner, home_owner), 0);
        const std::string command = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups env HOME='" +
                                    home.string() + "' XDG_CONFIG_HOME='" + (top() / "config").string() +
                                    "' '" + UPDATER_PROBE + "' '" + bin().string() + "/'";
        std::string output;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
            ::pclose(pipe);
        }
        return output;
    };
    EXPECT_EQ(probe(nobody), "ok " + (home / "Documents" / "Mirvo9 Files").string() + "/\n");
    fs::remove_all(home / "Documents");
    EXPECT_EQ(probe(0), "refused\n");
    EXPECT_FALSE(fs::exists(home / "Documents"));
    for (const auto& entry : fs::recursive_directory_iterator(top() / "root_only"))
        ADD_FAILURE() << "written as another user: " << entry.path();
}

}  // namespace

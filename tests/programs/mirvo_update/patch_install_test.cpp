// Installing patch archives over an install tree, and undoing it from the backup.
#include "mirvo_update/patch_install.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

#include "mirvo_update/tree_files.h"
#include "patch_zip.h"
#include "updater_tree.h"

namespace fs = std::filesystem;
using namespace mirvo_update;

namespace {

class PatchInstall : public UpdaterTree {
protected:
    void SetUp() override { init(); }

    // Adds an archive of `entries` to the plan.
    fs::path add_archive(const std::string& name, const std::vector<zip_entry_spec>& entries) {
        const fs::path archive = fs::path(state.folders.update_folder) / name;
        write_zip(archive, entries);
        state.update_list.push_back({widen(archive.string()), L"", 0, {}});
        return archive;
    }

    fs::path root() const { return fs::path(state.folders.install_root); }
    fs::path backup() const { return fs::path(backup_folder(state.folders)); }
};

TEST(PatchEntryNames, StayUnderTheInstallRoot) {
    const struct {
        const wchar_t* stored;
        const wchar_t* relative;
    } cases[] = {
        {L"..\\..\\x.dll", L"x.dll"}, {L"../x.dll", L"x.dll"},      {L"c:\\x.dll", L"x.dll"},
        {L"/etc/x", L"etc/x"},        {L"bin/a.dll", L"bin/a.dll"}, {L"bin\\sub\\a.dll", L"bin/sub/a.dll"},
        {L"a/../../b", L"b"},         {L"a\\..\\b/../c", L"c"},     {L"//c:/../d", L"d"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(relative_entry_name(entry.stored), entry.relative) << entry.stored;
}

TEST_F(PatchInstall, ReplacesFilesAndKeepsTheReplacedOnesInTheBackup) {
    write_bytes(root() / "bin/a.dll", "old a");
    write_bytes(root() / "x.dll", "old x");
    fs::permissions(root() / "x.dll", fs::perms::owner_read | fs::perms::group_read);
    add_archive("one.zip",
                {{"bin/", "", S_IFDIR | 0755}, {"bin/a.dll", "new a"}, {"..\\..\\x.dll", "new x"}});
    add_archive("two.zip", {{"c:\\lib\\b.so", "new b"}, {"/etc/mirvo_update_test", "new etc"}});
    state.base_percent = 50;

    ASSERT_TRUE(unzip(state));

    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "new a");
    EXPECT_EQ(read_bytes(root() / "x.dll"), "new x");
    EXPECT_EQ(read_bytes(root() / "lib/b.so"), "new b");
    EXPECT_EQ(read_bytes(root() / "etc/mirvo_update_test"), "new etc");
    EXPECT_FALSE(fs::exists("/etc/mirvo_update_test"));
    EXPECT_EQ(read_bytes(backup() / "bin/a.dll"), "old a");
    EXPECT_EQ(read_bytes(backup() / "x.dll"), "old x");
    EXPECT_FALSE(fs::exists(backup() / "lib/b.so"));
    EXPECT_EQ(state.total_entries, 4);
    EXPECT_EQ(state.entries_done, 4);
    EXPECT_EQ(state.percent(), 95);
    EXPECT_TRUE(
        logged(L"dlg_main::unzip() UnzipItem succ file=" + widen((root() / "bin/a.dll").string()) + L"!"));
}

TEST_F(PatchInstall, AFailingEntryIsUndoneByTheBackup) {
    for (char c = '1'; c <= '5'; ++c)
        write_bytes(root() / "bin" / (std::string("f") + c), std::string("installed ") + c);
    std::vector<zip_entry_spec> entries;
    for (char c = '1'; c <= '5'; ++c)
        entries.push_back({std::string("bin/f") + c, std::string(4000, c) + " patched"});
    const fs::path archive = add_archive("five.zip", entries);
    spoil_entry_data(archive, std::string(4000, '4'));

    EXPECT_FALSE(unzip(state));
    EXPECT_EQ(read_bytes(root() / "bin/f3"), entries[2].data);
    EXPECT_EQ(read_bytes(root() / "bin/f5"), "installed 5");
    restore(state);
    for (char c = '1'; c <= '5'; ++c)
        EXPECT_EQ(read_bytes(root() / "bin" / (std::string("f") + c)), std::string("installed ") + c) << c;
    EXPECT_TRUE(logged(L"dlg_main::restore()!"));
}

TEST_F(PatchInstall, LinksNeverLeadOutside) {
    const fs::path outside = top() / "outside";
    write_bytes(outside / "x.dll", "outside");
    write_bytes(root() / "bin/a.dll", "installed");
    {
        SCOPED_TRACE("a link entry");
        add_archive("link.zip", {{"bin/a.dll", "patched"}, {"bin/evil", outside.string(), S_IFLNK | 0777}});
        EXPECT_FALSE(unzip(state));
        EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed");
        EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "bin/evil")));
    }
    {
        SCOPED_TRACE("a link planted in the tree");
        state.update_list.clear();
        fs::create_directory_symlink(outside, root() / "lib");
        fs::create_symlink(outside / "x.dll", root() / "bin/y.dll");
        add_archive("planted.zip", {{"bin/a.dll", "patched"}, {"lib/x.dll", "patched"}});
        EXPECT_FALSE(unzip(state));
        restore(state);
        state.update_list.clear();
        add_archive("planted_file.zip", {{"bin/y.dll", "patched"}});
        EXPECT_FALSE(unzip(state));
        restore(state);
        EXPECT_EQ(read_bytes(outside / "x.dll"), "outside");
        EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed");
    }
}

TEST_F(PatchInstall, AFileThatCannotBeSavedIsNotOverwritten) {
    write_bytes(root() / "bin/a.dll", "installed");
    write_bytes(backup_folder(state.folders).substr(0, backup_folder(state.folders).size() - 1),
                "in the way");
    add_archive("one.zip", {{"bin/a.dll", "patched"}});
    EXPECT_FALSE(unzip(state));
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed");
}

TEST_F(PatchInstall, FolderEntriesOnlyExtractNothing) {
    add_archive("folders.zip",
                {{"data/skins/", "", S_IFDIR | 0755}, {"language\\2052\\", "", S_IFDIR | 0755}});
    ASSERT_TRUE(unzip(state));
    EXPECT_TRUE(fs::is_directory(root() / "data/skins"));
    EXPECT_TRUE(fs::is_directory(root() / "language/2052"));
    EXPECT_TRUE(fs::is_directory(backup() / "data/skins"));
    EXPECT_EQ(state.total_entries, 0);
    EXPECT_EQ(state.percent(), 45);
}

TEST_F(PatchInstall, SpecialProgramRunsToItsEnd) {
    EXPECT_TRUE(special_op(state));
    EXPECT_TRUE(logged(L"dlg_main::special_op() no special_op!"));

    const fs::path program = fs::path(state.folders.update_folder) / "special.sh";
    const fs::path marker = top() / "marker";
    write_bytes(program, "#!/bin/sh\nsleep 0.2\necho done > '" + marker.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    state.special_item = update_item{widen(program.string()), L"", 1, {}};
    EXPECT_TRUE(special_op(state));
    EXPECT_EQ(read_bytes(marker), "done\n");

    fs::permissions(program, fs::perms::owner_read);
    EXPECT_FALSE(special_op(state));
}

TEST_F(PatchInstall, DeleteAllFileRemovesTheTreeWithoutFollowingLinks) {
    const fs::path outside = top() / "outside";
    write_bytes(outside / "kept", "kept");
    const fs::path folder = fs::path(state.folders.update_folder);
    write_bytes(folder / "a/b/c", "c");
    fs::create_directory_symlink(outside, folder / "a/link");
    EXPECT_FALSE(delete_all_file(L""));
    EXPECT_TRUE(delete_all_file(state.folders.update_folder));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(read_bytes(outside / "kept"), "kept");
}

}  // namespace

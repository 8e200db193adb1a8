// The updater window over a temporary install tree: a run from its start to the window's end.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/text.h"
#include "hang_guard.h"
#include "mirvo_update/dlg_main.h"
#include "patch_zip.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"
#include "update_files/update_files.h"
#include "updater_window_fixture.h"
#include "winport/process.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using namespace mirvo_update;

namespace {

TEST_F(UpdaterWindow, ASuccessfulRunStartsTheClientAndCloses) {
    save_plan();
    EXPECT_EQ(run_window(), e_update_status_succ);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "patched a");
    EXPECT_FALSE(fs::exists(state.folders.update_folder));
    // The client is a process of its own and may leave its mark after the window has gone.
    EXPECT_TRUE(uitest::pump_until([&] { return fs::exists(top() / "started"); }, 5000));
    EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_succ"));
}

TEST_F(UpdaterWindow, AFailedRunIsUndoneAndAsksBeforeLeaving) {
    // Thirty-two zeros have the form of an MD5 but are not the archive's, which makes the run
    // fail.
    save_plan(std::wstring(32, L'0'));
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    EXPECT_EQ(run_window(), e_update_status_failed);
    // The answer is static and would otherwise reach the boxes of later tests in this process. It
    // has to be set before the run, as nobody is there to press a button.
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed a");
    EXPECT_FALSE(fs::exists(state.folders.update_folder));
    EXPECT_FALSE(fs::exists(top() / "started"));
    EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_failed"));
}

TEST_F(UpdaterWindow, ARunningUpdateKeepsItsWindowAndComesToTheFrontOnAnyMessage) {
    const fs::path release = save_held_plan();

    // The special program holds the run while this callback works, but for 10 s at most, so the
    // checks inside must stay short.
    const int32_t status = run_window(e_update_status_special, [&](dlg_main& window) {
        UiLib::CPaintManagerUI& manager = window.GetPaintManager();
        const auto shown = [&](const wchar_t* name) {
            return std::wstring(manager.FindControl(name)->GetText().GetData());
        };
        // The status can change before the window shows it, so the percent is waited for; the
        // other texts are read once it is there.
        EXPECT_TRUE(uitest::pump_until([&] { return shown(L"percent") == L"95%"; }));
        EXPECT_EQ(shown(L"update_status"), L"正在更新文件...");
        EXPECT_EQ(shown(L"labCaption"), L"Mirvo正在升级");
        window.Close(1);
        // Sentinel: the close is posted, so it has been handled once everything posted before this marker has.
        ASSERT_TRUE(uitest::pump_posted());
        // The close has been handled by now and the window must still exist, because the run has
        // not ended.
        EXPECT_TRUE(UiLib::IsWindow(window.GetHWND()));

        // Hidden first, so that only the message below can account for the window being visible
        // again.
        window.ShowWindow(false);
        EXPECT_FALSE(UiLib::IsWindowVisible(window.GetHWND()));
        char data[3] = {1, 2, 3};
        UiLib::COPYDATASTRUCT copy{9, sizeof data, data};
        UiLib::SendMessage(window.GetHWND(), UiLib::WM_COPYDATA, 0, reinterpret_cast<UiLib::LPARAM>(&copy));
        // Checked without pumping: the window has to be shown while SendMessage handles the
        // message.
        EXPECT_TRUE(UiLib::IsWindowVisible(window.GetHWND()));

        // Lets the special program exit. The run goes on to its end after this callback returns,
        // while run_window() pumps.
        write_bytes(release, "");
    });
    EXPECT_EQ(status, e_update_status_succ);
}

// The program itself, started as the host starts it: a copy in the data root's "update/" with
// [bin/, product], the install tree's skins and language beside bin/.
class UpdaterProgram : public UpdaterWindow {
protected:
    // The base SetUp() must run first, as root() and the data root come from the folders it fills.
    // The resource and language paths it sets hold for the test process only; the started program
    // is another process and needs the files in the tree itself.
    void SetUp() override {
        UpdaterWindow::SetUp();
        const fs::path skins = root() / "data/skins";
        fs::create_directories(skins);
        fs::copy(test_folders::source("/resources/data/skins/MirvoSkins"), skins / "MirvoSkins",
                 fs::copy_options::recursive);
        fs::create_directories(root() / "language/2052");
        fs::copy_file(test_folders::source("/resources/language/2052/mirvo_update.xml"),
                      root() / "language/2052/mirvo_update.xml");
        // copy_file makes no folders, so "update/" has to exist once the base SetUp() has run.
        program_ = fs::path(state.folders.data_root) / "update/mirvo_update";
        fs::copy_file(UPDATER_PROGRAM, program_);
    }

    // Returns without waiting for the program. The pid must go to wait_for() once, which also
    // reaps the process.
    pid_t start(const std::vector<std::wstring>& arguments) const {
        const winport::SpawnResult started = winport::start_process(widen(program_.string()), arguments);
        EXPECT_TRUE(started.ok());
        return started.pid;
    }

    // The program's exit code once it ended (no earlier than the hang guard's floor); -1 when it did
    // not end.
    static int wait_for(pid_t pid) {
        // With WNOHANG waitpid gives 0 while the program runs and its pid once it has ended, so
        // the poll stops at the exit. A program ended by a signal has no exit code and gives -1 as
        // well.
        int status = 0;
        if (hang_guard::poll_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(20),
                                   std::chrono::milliseconds(10)))
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        // The time was up: the program has been killed and reaped, so it neither outlives the test
        // nor stays behind as a zombie.
        return -1;
    }

    int run_program(const std::vector<std::wstring>& arguments) const { return wait_for(start(arguments)); }

    // As run_program, with what the program wrote to its error output (the toolkit's lines of
    // unattended boxes) in `errors`.
    int run_program_noting_errors(const std::vector<std::wstring>& arguments, std::string& errors) const {
        // The program is spawned here and not through start(), because its error output has to go
        // to a file.
        const fs::path noted = top() / "errors.txt";
        std::vector<std::string> texts{program_.string()};
        for (const std::wstring& argument : arguments)
            texts.push_back(qel::kx::utility::wide_to_utf8(argument));
        // argv points into the strings of `texts`, so that list must be complete before the first
        // pointer is taken: a later push_back could move the strings.
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 is the error output. O_TRUNC empties the file, so a second call in one test
        // does not see the lines of the first.
        posix_spawn_file_actions_addopen(&actions, 2, noted.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        const int code = spawned == 0 ? wait_for(pid) : -1;
        // Read only after the program has ended, when its output is complete.
        errors = read_bytes(noted);
        return code;
    }

private:
    fs::path program_;
};

TEST_F(UpdaterProgram, InstallsThePatchAndStartsTheClient) {
    save_plan();
    EXPECT_EQ(run_program({program_folder(), L"Mirvo"}), 0);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "patched a");
    EXPECT_FALSE(fs::exists(state.folders.update_folder));
    EXPECT_TRUE(uitest::pump_until([&] { return fs::exists(top() / "started"); }, 5000));
    // The program writes these lines and the test reads them, so both must arrive at the same data
    // root from the same home folder.
    for (const wchar_t* line :
         {L"dlg_main::check_update_file()", L"dlg_main::unzip()", L"dlg_main::special_op() no special_op!",
          L"dlg_main::display() e_update_status_succ", L"dlg_main::on_succ start_by_shell=0!"})
        EXPECT_TRUE(logged(line)) << line;
}

// The fourth of five entries is spoiled, so earlier files may already be replaced when the failure
// comes. All five must read as installed afterwards.
TEST_F(UpdaterProgram, AFileWhoseDataIsSpoiledUndoesTheInstallAndTheBoxIsLogged) {
    std::vector<zip_entry_spec> entries;
    // For '3' the installed bin/f3 holds "installed 3" and its entry holds 4000 times '3' followed
    // by " patched".
    for (char c = '1'; c <= '5'; ++c) {
        write_bytes(root() / "bin" / (std::string("f") + c), std::string("installed ") + c);
        entries.push_back({std::string("bin/f") + c, std::string(4000, c) + " patched"});
    }
    const fs::path archive = fs::path(state.folders.update_folder) / "five.zip";
    write_zip(archive, entries);
    // The run of 4000 '4' occurs in one entry only, which picks the entry to spoil. This comes
    // before the plan is saved, so the plan carries the MD5 of the spoiled archive and the failure
    // has to come from the entry's data, not from a wrong MD5.
    spoil_entry_data(archive, std::string(4000, '4'));
    save_plan_for({archive}, L"", {}, L"");  // no download page: the box's OK opens nothing

    std::string errors;
    // A failed update ends with exit code 0 too; the outcome is told by the log and the tree.
    EXPECT_EQ(run_program_noting_errors({program_folder(), L"Mirvo"}, errors), 0);
    for (char c = '1'; c <= '5'; ++c)
        EXPECT_EQ(read_bytes(root() / "bin" / (std::string("f") + c)), std::string("installed ") + c) << c;
    EXPECT_FALSE(fs::exists(state.folders.update_folder));
    EXPECT_FALSE(fs::exists(top() / "started"));
    EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_failed"));
    EXPECT_TRUE(logged(L"dlg_main::restore()!"));
    EXPECT_NE(errors.find("message box [Mirvo升级提醒]"), std::string::npos) << errors;
}

// Every file (with its bytes) and folder of the install tree outside the update folder.
std::map<std::string, std::string> tree_of(const fs::path& root, const fs::path& update_folder) {
    std::map<std::string, std::string> tree;
    for (auto walk = fs::recursive_directory_iterator(root); walk != fs::recursive_directory_iterator(); ++walk) {
        if (walk->path() == update_folder) {
            // Without this the walk would leave out the folder's own entry but still go into it.
            walk.disable_recursion_pending();
            continue;
        }
        const std::string name = fs::relative(walk->path(), root).string();
        // Folders get an entry as well, so an added folder left behind empty makes two trees
        // differ.
        tree[name] = walk->is_directory() ? "<folder>" : read_bytes(walk->path());
    }
    return tree;
}

// A failed run gives back the whole tree as it was: the files it replaced, and none of the files
// and folders it added (bin/new.dll, bin/plugins/extra.dll), whether the failure is in the only
// archive or in a later one.
TEST_F(UpdaterProgram, AFailureGivesBackTheWholeInstallTreeAsItWasBeforeTheRun) {
    write_bytes(root() / "bin/b.dll", "installed b");
    const std::string spoiled(4000, 'c');
    const fs::path update_folder = fs::path(state.folders.update_folder);
    const fs::path first = update_folder / "patch_9.1.0.zip";
    const fs::path second = update_folder / "patch_9.2.0.zip";
    // With two archives bin/a.dll has three possible contents: "installed a", "a of 9.1.0" and,
    // through the entry spelled bin//a.dll, "a of 9.2.0". The undo must bring back the first, not
    // what the first archive wrote. bin/new.dll is in both archives and must be gone.
    const struct {
        const char* name;
        std::vector<fs::path> archives;
        std::vector<std::vector<zip_entry_spec>> entries;
    } runs[] = {
        {"one archive",
         {first},
         {{{"bin/a.dll", "a of 9.1.0"},
           {"bin/new.dll", "new of 9.1.0"},
           {"bin/plugins/extra.dll", "extra of 9.1.0"},
           {"bin/c.dll", spoiled}}}},
        // Both archives replace bin/a.dll and bin/new.dll; the second one fails after them.
        {"two archives",
         {first, second},
         {{{"bin/a.dll", "a of 9.1.0"},
           {"bin/b.dll", "b of 9.1.0"},
           {"bin/new.dll", "new of 9.1.0"},
           {"bin/plugins/extra.dll", "extra of 9.1.0"}},
          {{"bin//a.dll", "a of 9.2.0"}, {"bin/new.dll", "new of 9.2.0"}, {"bin/c.dll", spoiled}}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // A failed run removes the update folder, so each round makes it anew.
        fs::create_directories(update_folder);
        for (size_t i = 0; i < run.archives.size(); ++i) write_zip(run.archives[i], run.entries[i]);
        // Only the last archive is spoiled, so in the second round the first one is whole. As the
        // plan is saved afterwards, its MD5 matches the spoiled file.
        spoil_entry_data(run.archives.back(), spoiled);
        save_plan_for(run.archives, L"", {}, L"");
        // Taken after the archives and the plan are in place, so the run is the only thing that
        // can make the two trees differ.
        const auto before = tree_of(root(), update_folder);

        std::string errors;
        EXPECT_EQ(run_program_noting_errors({program_folder(), L"Mirvo"}, errors), 0);
        EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_failed"));
        EXPECT_EQ(tree_of(root(), update_folder), before);
        EXPECT_FALSE(fs::exists(top() / "started"));
    }
}

TEST_F(UpdaterProgram, AProgramPatchedFromAnArchiveWithoutPermissionsStillStarts) {
    // The client from SetUp() writes "started" and this one "patched", so the mark tells which of
    // them ran.
    const std::string patched_client = "#!/bin/sh\necho patched > '" + (top() / "started").string() + "'\n";
    const struct {
        const char* what;
        zip_entry_spec client;
    } cases[] = {
        {"made on a DOS-like host", {"bin/Mirvo", patched_client, S_IFREG | 0644, zip_host::dos}},
        {"unix bits the owner cannot read", {"bin/Mirvo", patched_client, S_IFREG | 0044}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A mark left by the case before would end the wait below at once.
        fs::remove(top() / "started");
        const fs::path archive = fs::path(state.folders.update_folder) / "client.zip";
        write_zip(archive, {c.client, {"bin/new.dll", "new", S_IFREG | 0644, c.client.host}});
        save_plan_for({archive}, L"", {}, L"");

        // A started program inherits the umask, so it is set before the start and put back
        // afterwards for the rest of the tests.
        const mode_t saved = ::umask(022);  // the new file's bits pass it
        EXPECT_EQ(run_program({program_folder(), L"Mirvo"}), 0);
        ::umask(saved);
        // The old client would write "started": only the patched one ends this wait.
        EXPECT_TRUE(uitest::pump_until([&] { return read_bytes(top() / "started") == "patched\n"; }, 5000));
        // bin/Mirvo must still have the 0700 that SetUp() gave it: in neither case do the
        // archive's bits decide.
        EXPECT_EQ(fs::status(bin() / "Mirvo").permissions() & fs::perms::all, fs::perms::owner_all);
        // There is no installed bin/new.dll to take bits from, and it must end as 0644 in both
        // cases.
        EXPECT_EQ(
            fs::status(bin() / "new.dll").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        // Removed so that the next case adds the file again and does not replace it.
        fs::remove(bin() / "new.dll");
    }
}

// An archive's own permission bits pass the user's umask: an entry can make no file others may
// write.
TEST_F(UpdaterProgram, AnArchivesOwnPermissionBitsPassTheUsersUmask) {
    write_bytes(bin() / "shared.dll", "installed");
    // Installed as 0600, which differs from the 0644 expected below: here the entry's bits count,
    // not those of the replaced file.
    fs::permissions(bin() / "shared.dll", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path archive = fs::path(state.folders.update_folder) / "modes.zip";
    write_zip(archive, {{"bin/open.dll", "new", S_IFREG | 0666},
                        {"bin/tool", "#!/bin/sh\n", S_IFREG | 0777},
                        {"bin/shared.dll", "patched", S_IFREG | 0664}});
    save_plan_for({archive}, L"", {}, L"");
    const mode_t saved = ::umask(022);
    EXPECT_EQ(run_program({program_folder(), L"Mirvo"}), 0);
    ::umask(saved);

    // The umask 022 takes the write bit from group and others: 0666 becomes 0644, 0777 becomes
    // 0755 and 0664 becomes 0644.
    const struct {
        const char* name;
        mode_t mode;
    } expected[] = {{"open.dll", 0644}, {"tool", 0755}, {"shared.dll", 0644}};
    for (const auto& file : expected) {
        struct stat info {};
        ASSERT_EQ(::stat((bin() / file.name).c_str(), &info), 0) << file.name;
        // st_mode also holds the file type, which 0777 masks out before the comparison.
        EXPECT_EQ(info.st_mode & 0777, file.mode) << file.name;
    }
}

TEST_F(UpdaterProgram, OneArgumentEndsAtOnce) {
    // The plan is a good one, so the untouched bin/a.dll shows that no run began, not that there
    // was nothing to install.
    save_plan();
    EXPECT_EQ(run_program({program_folder()}), 0);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed a");
    EXPECT_TRUE(fs::exists(state.folders.update_folder));
}

TEST_F(UpdaterProgram, ASecondUpdaterLeavesTheFirstOneAlone) {
    const fs::path release = save_held_plan();
    const pid_t first = start({program_folder(), L"Mirvo"});
    // The second program may start only when the first is surely in its run. This log line shows
    // that it has come to the special program, which holds it there.
    ASSERT_TRUE(uitest::pump_until([&] { return logged(L"dlg_main::special_op()"); }, 10000));

    EXPECT_EQ(run_program({program_folder(), L"Mirvo"}), 0);
    EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_exist"));
    // The update folder still belongs to the first run, so the second program must not remove it
    // on its way out.
    EXPECT_TRUE(fs::exists(state.folders.update_folder));

    // The first run is released only after the checks above, and must then finish as if it had
    // been alone.
    write_bytes(release, "");
    EXPECT_EQ(wait_for(first), 0);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "patched a");
}

TEST(UpdaterProgramFile, NeedsNoLibraryOfTheInstallTree) {
    // The copy outside the tree must start whatever the tree holds while it is replaced.
    FILE* dump = ::popen(("readelf -d '" + std::string(UPDATER_PROGRAM) + "'").c_str(), "r");
    ASSERT_NE(dump, nullptr);
    std::string text;
    char buffer[4096];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, dump)) text.append(buffer, got);
    // pclose gives the command's exit status, so a readelf that is absent or fails ends the test
    // here.
    ASSERT_EQ(::pclose(dump), 0);
    // The folder of the built program stands for the install tree: a needed library that lies
    // beside it fails the test.
    const fs::path tree_bin = fs::path(UPDATER_PROGRAM).parent_path();
    int needed = 0;
    for (size_t at = text.find("Shared library: ["); at != std::string::npos;
         at = text.find("Shared library: [", at + 1)) {
        // 17 is the length of "Shared library: [". For "Shared library: [libc.so.6]" found at 50
        // the name starts at 67 and runs up to the bracket, giving "libc.so.6".
        const size_t start = at + 17;
        const std::string name = text.substr(start, text.find(']', start) - start);
        EXPECT_FALSE(fs::exists(tree_bin / name)) << name;
        ++needed;
    }
    // Without a single match the loop would check nothing and the test would pass for no reason.
    EXPECT_GT(needed, 0);
}

}  // namespace

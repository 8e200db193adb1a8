// The updater window over a temporary install tree: a run from its start to the window's end.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <thread>

#include "mirvo_update/dlg_main.h"
#include "patch_zip.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"
#include "update_files/update_files.h"
#include "updater_tree.h"
#include "winport/process.h"

namespace fs = std::filesystem;
using namespace mirvo_update;

namespace {

class UpdaterWindow : public UpdaterTree {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetResourcePath(widen(QEL_SOURCE_DIR "/resources/data/skins/").c_str());
        UiLib::CLanguageUI::SetLanguagePath(widen(QEL_SOURCE_DIR "/resources/language/").c_str(), L"2052");
        init();  // the tree's folders, as the window will find them
        write_bytes(root() / "bin/a.dll", "installed a");
        const fs::path client = bin() / "Mirvo";
        write_bytes(client, "#!/bin/sh\necho started > '" + (top() / "started").string() + "'\n");
        fs::permissions(client, fs::perms::owner_all);
    }

    fs::path root() const { return fs::path(state.folders.install_root); }

    void save_plan(const std::wstring& md5_override = L"", const fs::path& special = {}) const {
        const fs::path archive = fs::path(state.folders.update_folder) / "one.zip";
        write_zip(archive, {{"bin/a.dll", "patched a"}});
        ferlo::update_plan plan;
        plan.target_version = L"9.2.0";
        plan.installation_url = L"https://example.org/download";
        const std::wstring md5 = *ferlo::file_md5_upper(widen(archive.string()), nullptr);
        plan.update_list.push_back({widen(archive.string()), L"", md5_override.empty() ? md5 : md5_override,
                                    static_cast<double>(fs::file_size(archive))});
        if (!special.empty()) {
            plan.update_special = ferlo::patch_info{
                widen(special.string()), L"", *ferlo::file_md5_upper(widen(special.string()), nullptr), 1};
        }
        ASSERT_TRUE(ferlo::save_file_unicode(state.folders.update_folder + L"update_step_list.json",
                                             ferlo::plan_json(plan)));
    }

    // A plan whose special program holds the run at status 5 (at most 10 s) until the returned
    // file exists.
    fs::path save_held_plan() const {
        const fs::path release = top() / "release";
        const fs::path special = fs::path(state.folders.update_folder) / "special.sh";
        write_bytes(special, "#!/bin/sh\nfor i in $(seq 1 200); do [ -e '" + release.string() +
                                 "' ] && exit 0; sleep 0.05; done\nexit 0\n");
        fs::permissions(special, fs::perms::owner_all);
        save_plan(L"", special);
        return release;
    }

    // Runs the window until it has gone; the status it ended with. `running` is called once the
    // run has reached `status`.
    int32_t run_window(int32_t status = -1, const std::function<void(dlg_main&)>& running = {}) {
        wait_timing timing;
        timing.sleep = [](std::chrono::milliseconds) {};
        dlg_main window(program_folder(), L"Mirvo", timing, false);
        const UiLib::HWND handle = window.Create(nullptr, window.caption().c_str(),
                                                 UiLib::WS_POPUP | UiLib::WS_VISIBLE, UiLib::WS_EX_TOPMOST);
        EXPECT_NE(handle, nullptr);
        if (running) {
            EXPECT_TRUE(uitest::pump_until([&] { return window.state().status() == status; }, 10000));
            running(window);
        }
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 10000));
        return window.state().status();
    }
};

TEST_F(UpdaterWindow, ASuccessfulRunStartsTheClientAndCloses) {
    save_plan();
    EXPECT_EQ(run_window(), e_update_status_succ);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "patched a");
    EXPECT_FALSE(fs::exists(state.folders.update_folder));
    EXPECT_TRUE(uitest::pump_until([&] { return fs::exists(top() / "started"); }, 5000));
    EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_succ"));
}

TEST_F(UpdaterWindow, AFailedRunIsUndoneAndAsksBeforeLeaving) {
    save_plan(std::wstring(32, L'0'));
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    EXPECT_EQ(run_window(), e_update_status_failed);
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed a");
    EXPECT_FALSE(fs::exists(state.folders.update_folder));
    EXPECT_FALSE(fs::exists(top() / "started"));
    EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_failed"));
}

TEST_F(UpdaterWindow, ARunningUpdateKeepsItsWindowAndComesToTheFrontOnAnyMessage) {
    const fs::path release = save_held_plan();

    const int32_t status = run_window(e_update_status_special, [&](dlg_main& window) {
        UiLib::CPaintManagerUI& manager = window.GetPaintManager();
        const auto shown = [&](const wchar_t* name) {
            return std::wstring(manager.FindControl(name)->GetText().GetData());
        };
        EXPECT_TRUE(uitest::pump_until([&] { return shown(L"percent") == L"95%"; }));
        EXPECT_EQ(shown(L"update_status"), L"正在更新文件...");
        EXPECT_EQ(shown(L"labCaption"), L"Mirvo正在升级");
        window.Close(1);
        uitest::pump_for(200);
        EXPECT_TRUE(UiLib::IsWindow(window.GetHWND()));

        window.ShowWindow(false);
        EXPECT_FALSE(UiLib::IsWindowVisible(window.GetHWND()));
        char data[3] = {1, 2, 3};
        UiLib::COPYDATASTRUCT copy{9, sizeof data, data};
        UiLib::SendMessage(window.GetHWND(), UiLib::WM_COPYDATA, 0, reinterpret_cast<UiLib::LPARAM>(&copy));
        EXPECT_TRUE(UiLib::IsWindowVisible(window.GetHWND()));

        write_bytes(release, "");
    });
    EXPECT_EQ(status, e_update_status_succ);
}

// The program itself, started as the host starts it: a copy in the data root's "update/" with
// [bin/, product], the install tree's skins and language beside bin/.
class UpdaterProgram : public UpdaterWindow {
protected:
    void SetUp() override {
        UpdaterWindow::SetUp();
        const fs::path skins = root() / "data/skins";
        fs::create_directories(skins);
        fs::copy(QEL_SOURCE_DIR "/resources/data/skins/MirvoSkins", skins / "MirvoSkins",
                 fs::copy_options::recursive);
        fs::create_directories(root() / "language/2052");
        fs::copy_file(QEL_SOURCE_DIR "/resources/language/2052/mirvo_update.xml",
                      root() / "language/2052/mirvo_update.xml");
        program_ = fs::path(state.folders.data_root) / "update/mirvo_update";
        fs::copy_file(UPDATER_PROGRAM, program_);
    }

    pid_t start(const std::vector<std::wstring>& arguments) const {
        const winport::SpawnResult started = winport::start_process(widen(program_.string()), arguments);
        EXPECT_TRUE(started.ok());
        return started.pid;
    }

    // The program's exit code once it ended (at most 20 s); -1 when it did not end.
    static int wait_for(pid_t pid) {
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }

    int run_program(const std::vector<std::wstring>& arguments) const { return wait_for(start(arguments)); }

private:
    fs::path program_;
};

TEST_F(UpdaterProgram, InstallsThePatchAndStartsTheClient) {
    save_plan();
    EXPECT_EQ(run_program({program_folder(), L"Mirvo"}), 0);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "patched a");
    EXPECT_FALSE(fs::exists(state.folders.update_folder));
    EXPECT_TRUE(uitest::pump_until([&] { return fs::exists(top() / "started"); }, 5000));
    for (const wchar_t* line :
         {L"dlg_main::unzip()", L"dlg_main::special_op() no special_op!",
          L"dlg_main::display() e_update_status_succ", L"dlg_main::on_succ start_by_shell=0!"})
        EXPECT_TRUE(logged(line)) << line;
}

TEST_F(UpdaterProgram, OneArgumentEndsAtOnce) {
    save_plan();
    EXPECT_EQ(run_program({program_folder()}), 0);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "installed a");
    EXPECT_TRUE(fs::exists(state.folders.update_folder));
}

TEST_F(UpdaterProgram, ASecondUpdaterLeavesTheFirstOneAlone) {
    const fs::path release = save_held_plan();
    const pid_t first = start({program_folder(), L"Mirvo"});
    ASSERT_TRUE(uitest::pump_until([&] { return logged(L"dlg_main::special_op()"); }, 10000));

    EXPECT_EQ(run_program({program_folder(), L"Mirvo"}), 0);
    EXPECT_TRUE(logged(L"dlg_main::display() e_update_status_exist"));
    EXPECT_TRUE(fs::exists(state.folders.update_folder));

    write_bytes(release, "");
    EXPECT_EQ(wait_for(first), 0);
    EXPECT_EQ(read_bytes(root() / "bin/a.dll"), "patched a");
}

TEST(UpdaterProgramFile, NeedsNoLibraryOfTheInstallTree) {
    // The copy outside the tree must start whatever the tree holds while it is replaced.
    FILE* dump = ::popen("readelf -d '" UPDATER_PROGRAM "'", "r");
    ASSERT_NE(dump, nullptr);
    std::string text;
    char buffer[4096];
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, dump)) text.append(buffer, got);
    ASSERT_EQ(::pclose(dump), 0);
    const fs::path tree_bin = fs::path(UPDATER_PROGRAM).parent_path();
    int needed = 0;
    for (size_t at = text.find("Shared library: ["); at != std::string::npos;
         at = text.find("Shared library: [", at + 1)) {
        const size_t start = at + 17;
        const std::string name = text.substr(start, text.find(']', start) - start);
        EXPECT_FALSE(fs::exists(tree_bin / name)) << name;
        ++needed;
    }
    EXPECT_GT(needed, 0);
}

}  // namespace

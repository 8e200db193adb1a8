/*
 * Prepares an installed tree, writes update plans for it and runs the updater window inside the
 * test's own process. SetUp() comes first, since it fills the folders that the other methods use.
 * A test then saves a plan, which leaves the step list in the update folder, and calls
 * run_window(), which pumps messages until the window is gone. With save_held_plan() the run waits
 * in its special program, so that a test can look at the window before it writes the release file.
 */
#include "updater_window_fixture.h"

#include "patch_zip.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"
#include "update_files/update_files.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using namespace mirvo_update;

void UpdaterWindow::SetUp() {
    UiLib::CPaintManagerUI::SetResourcePath(widen(test_folders::source("/resources/data/skins/")).c_str());
    UiLib::CLanguageUI::SetLanguagePath(widen(test_folders::source("/resources/language/")).c_str(), L"2052");
    init();  // the tree's folders, as the window will find them
    write_bytes(root() / "bin/a.dll", "installed a");
    const fs::path client = bin() / "Mirvo";
    write_bytes(client, "#!/bin/sh\necho started > '" + (top() / "started").string() + "'\n");
    fs::permissions(client, fs::perms::owner_all);
}

void UpdaterWindow::save_plan(const std::wstring& md5_override, const fs::path& special) const {
    const fs::path archive = fs::path(state.folders.update_folder) / "one.zip";
    // The installed file reads "installed a" and the entry "patched a", so its text afterwards
    // tells whether the patch stayed.
    write_zip(archive, {{"bin/a.dll", "patched a"}});
    save_plan_for({archive}, md5_override, special, L"https://example.org/download");
}

void UpdaterWindow::save_plan_for(const std::vector<fs::path>& archives, const std::wstring& md5_override,
                                  const fs::path& special, const std::wstring& installation_url) const {
    ferlo::update_plan plan;
    plan.target_version = L"9.2.0";
    plan.installation_url = installation_url;
    for (const fs::path& archive : archives) {
        // The archives must be on disk by now: their MD5 and size are taken here, and the MD5 is
        // worked out even when the override replaces it.
        const std::wstring md5 = *ferlo::file_md5_upper(widen(archive.string()), nullptr);
        plan.update_list.push_back({widen(archive.string()), L"", md5_override.empty() ? md5 : md5_override,
                                    static_cast<double>(fs::file_size(archive))});
    }
    if (!special.empty()) {
        plan.update_special = ferlo::patch_info{widen(special.string()), L"",
                                                *ferlo::file_md5_upper(widen(special.string()), nullptr), 1};
    }
    ASSERT_TRUE(ferlo::save_file_unicode(state.folders.update_folder + L"update_step_list.json",
                                         ferlo::plan_json(plan)));
}

fs::path UpdaterWindow::save_held_plan() const {
    const fs::path release = top() / "release";
    const fs::path special = fs::path(state.folders.update_folder) / "special.sh";
    // 200 rounds of 0.05 s make the 10 s limit. The script exits with 0 in both cases, so a
    // release that never comes delays the run but does not fail it.
    write_bytes(special, "#!/bin/sh\nfor i in $(seq 1 200); do [ -e '" + release.string() +
                             "' ] && exit 0; sleep 0.05; done\nexit 0\n");
    fs::permissions(special, fs::perms::owner_all);
    save_plan(L"", special);
    return release;
}

int32_t UpdaterWindow::run_window(int32_t status, const std::function<void(dlg_main&)>& running) {
    wait_timing timing;
    // The run's own pauses are made empty, so a test lasts only as long as the work.
    timing.sleep = [](std::chrono::milliseconds) {};
    dlg_main window(program_folder(), L"Mirvo", timing, false);
    const UiLib::HWND handle = window.Create(nullptr, window.caption().c_str(),
                                             UiLib::WS_POPUP | UiLib::WS_VISIBLE, UiLib::WS_EX_TOPMOST);
    EXPECT_NE(handle, nullptr);
    // Without a callback the status is not looked at, which is why -1 can be its default.
    if (running) {
        EXPECT_TRUE(uitest::pump_until([&] { return window.state().status() == status; }, 10000));
        running(window);
    }
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 10000));
    // The window object outlives its handle, so its final status can still be read here.
    return window.state().status();
}

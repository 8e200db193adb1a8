// The update the local service offers (`mirvo-devservice --offer-update`, as `make run` starts it
// with MIRVO_OFFER_UPDATE=1), walked through the real programs: the service program serves the
// archive the build made from the install tree, the host's update window downloads it over the
// service's HTTP side and starts the built updater, which installs it and starts the client at the
// new version; closed during the download nothing changes; an install that fails half-way is
// given back as it was.
#include <atomic>
#include <filesystem>
#include <thread>

#include "framework/text.h"
#include "framework/version.h"
#include "service_process.h"
#include "uilib/dispatcher.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"
#include "update_tree.h"
#include "winport/registry.h"

namespace fs = std::filesystem;
using ferlo::dlg_download_patch;

namespace {

constexpr const wchar_t* kOfferedUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mirvo";

// "9.0.0.2" from the "ver=" line of a Version.ini.
std::wstring version_in(const std::string& ini) {
    const size_t at = ini.find("ver=");
    if (at == std::string::npos) return {};
    const size_t end = ini.find_first_of("\r\n", at);
    return qel::kx::utility::utf8_to_wide(ini.substr(at + 4, end == std::string::npos ? end : end - at - 4));
}

class OfferedUpdate : public UpdateTree {
protected:
    void SetUp() override {
        UpdateTree::SetUp();
        fs::copy_file(UPDATER_PROGRAM, tree.bin() / "mirvo_update", fs::copy_options::overwrite_existing);
        // The install tree's own version, which the offered update is one step past.
        fs::copy_file(INSTALLED_VERSION_INI, tree.bin() / "Version.ini", fs::copy_options::overwrite_existing);
        installed_version = file_bytes(tree.bin() / "Version.ini");
        // The client the updater starts keeps the Version.ini it started with.
        tree.write_file(tree.bin() / "Mirvo",
                        "#!/bin/sh\ncp \"$(dirname \"$0\")/Version.ini\" '" + started().string() + "'\n");
        fs::permissions(tree.bin() / "Mirvo", fs::perms::owner_all);
        const auto key = winport::RegistryKey::root(winport::RegistryRoot::current_user)->create_subkey(kOfferedUninstallKey);
        ASSERT_TRUE(key && key->set_string(L"DisplayVersion", version_in(installed_version)));
    }

    void TearDown() override {
        service.reset();
        UpdateTree::TearDown();
    }

    // The service program offering the build's update; it names its HTTP side in the tree's
    // data/web_srv.ini and allows plain http in its data/ui_config.ini. Then the components load.
    void start_service() {
        service = std::make_unique<loopback_test::ServiceProcess>(loopback_test::ServiceProcess::Options{
            {"--data", (tree.root() / "service").string(), "--keys", (tree.data() / "service_keys.ini").string(),
             "--lc-port", "0", "--rpc-port", "0", "--http-port", "0", "--offer-update", OFFERED_UPDATE_DIR,
             "--web-srv", (tree.data() / "web_srv.ini").string()},
            tree.root() / "service.txt"});
        ASSERT_TRUE(service->ready()) << service->output() << service->log();
        ASSERT_NE(service->output().find("update-offered " + qel::kx::utility::wide_to_utf8(offered_version())),
                  std::string::npos)
            << service->output();
        load_components();
    }

    static std::wstring offered_version() { return version_in(file_bytes(OFFERED_VERSION_INI)); }
    fs::path started() const { return tree.root() / "started"; }
    std::wstring display_version() const {
        const auto key = winport::RegistryKey::root(winport::RegistryRoot::current_user)->open_subkey(kOfferedUninstallKey);
        return key ? key->get_string(L"DisplayVersion").value_or(L"") : L"";
    }

    std::string installed_version;
    std::unique_ptr<loopback_test::ServiceProcess> service;
};

TEST_F(OfferedUpdate, TheOfferedArchiveIsDownloadedInstalledAndTheClientStartsAtTheNewVersion) {
    ASSERT_TRUE(qel::kx::utility::version_below(version_in(installed_version), offered_version()));
    start_service();
    run(2);
    ASSERT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::done);
    EXPECT_EQ(launched, 1);
    ASSERT_TRUE(uitest::pump_until([&] { return fs::exists(started()); }, 60000)) << "bin/Mirvo started";
    EXPECT_EQ(file_bytes(started()), file_bytes(OFFERED_VERSION_INI)) << "started at the new version";
    EXPECT_EQ(file_bytes(tree.bin() / "Version.ini"), file_bytes(OFFERED_VERSION_INI));
    EXPECT_EQ(display_version(), offered_version());
    EXPECT_FALSE(fs::exists(update_folder()));
    EXPECT_TRUE(updater_logged(L"dlg_main::display() e_update_status_succ"));
}

TEST_F(OfferedUpdate, ClosingTheWindowDuringTheDownloadChangesNothing) {
    start_service();
    dlg_download_patch& window = dlg_download_patch::instance();
    // The window is closed from its own modal loop while the download is held in its progress
    // step, and the download goes on only once the window is gone.
    progress_gate gate;
    std::atomic<bool> closing{false};
    std::thread releaser;
    dlg_download_patch::hooks().progress_seen = [&](const std::wstring&, int32_t) {
        if (!closing.exchange(true))
            UiLib::Dispatcher::Post([&] {
                const UiLib::HWND handle = window.GetHWND();
                releaser = std::thread([&, handle] {
                    while (UiLib::IsWindow(handle)) std::this_thread::yield();
                    gate.release();
                });
                window.Close();
            });
        gate.arrive();
    };
    window.OpenByModal(2);
    ASSERT_TRUE(uitest::pump_until([&] { return !window.is_window_open(); }, 60000));
    ASSERT_TRUE(closing.load()) << "the download reported no progress";
    releaser.join();
    EXPECT_EQ(window.run_state(), dlg_download_patch::failed);
    EXPECT_EQ(update_log_count(L"dlg_download_patch::download_file() calcel"), 1);
    EXPECT_EQ(launched, 0) << "no updater started";
    EXPECT_EQ(file_bytes(tree.bin() / "Version.ini"), installed_version);
    EXPECT_EQ(display_version(), version_in(installed_version));
}

TEST_F(OfferedUpdate, AnInstallFailingAtItsSecondFileGivesBackTheFirstAndStartsNoClient) {
    // The archive's second file lies in a folder that is a link: the updater writes nothing through
    // it, so the step fails after bin/Version.ini was replaced.
    const fs::path texts = tree.root() / "language/2052";
    const fs::path elsewhere = tree.root() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::rename(texts, elsewhere / "2052");
    fs::create_directory_symlink(elsewhere / "2052", texts);
    const std::string window_texts = file_bytes(texts / "update.xml");
    start_service();
    run(2);
    ASSERT_EQ(dlg_download_patch::instance().run_state(), dlg_download_patch::done);
    ASSERT_TRUE(uitest::pump_until(
        [&] { return updater_logged(L"dlg_main::restore()!") && !fs::exists(update_folder()); }, 60000));
    EXPECT_TRUE(updater_logged(L"dlg_main::display() e_update_status_failed"));
    EXPECT_EQ(file_bytes(tree.bin() / "Version.ini"), installed_version) << "given back";
    EXPECT_EQ(file_bytes(elsewhere / "2052/update.xml"), window_texts);
    EXPECT_EQ(display_version(), version_in(installed_version));
    EXPECT_FALSE(fs::exists(started())) << "no client started after a failed install";
}

}  // namespace

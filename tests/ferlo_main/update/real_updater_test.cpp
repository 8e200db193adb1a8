// A whole update from the host's update window to the updater program of the build: nginx serves
// a patch over TLS, the window downloads it, writes the plan and starts its copy of the updater,
// which closes the installation's client still running, installs the patch and starts the client.
#include <algorithm>
#include <filesystem>
#include <sys/wait.h>

#include "framework/text.h"
#include "patch_zip.h"
#include "peer_process.h"
#include "uitest/ui_driver.h"
#include "update_tree.h"
#include "winport/registry.h"
#include "winport/window_channel.h"

namespace fs = std::filesystem;
using qel::kx::utility::utf8_to_wide;

namespace {

constexpr const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mirvo";

class RealUpdater : public UpdateTree {
protected:
    void SetUp() override {
        UpdateTree::SetUp();
        fs::copy_file(UPDATER_PROGRAM, tree.bin() / "mirvo_update", fs::copy_options::overwrite_existing);
        tree.write_file(tree.bin() / "a.dll", "installed a");
        // The client started after the update marks its start.
        tree.write_file(tree.bin() / "Mirvo", "#!/bin/sh\necho started > '" + started().string() + "'\n");
        fs::permissions(tree.bin() / "Mirvo", fs::perms::owner_all);
        fs::copy_file(CLIENT_PEER, tree.bin() / "mirvo_client");
        const auto hive = winport::RegistryKey::root(winport::RegistryRoot::current_user);
        ASSERT_TRUE(hive);
        const auto key = hive->create_subkey(kUninstallKey);
        ASSERT_TRUE(key && key->set_string(L"DisplayVersion", L"9.0.5"));
    }

    fs::path started() const { return tree.root() / "started"; }
};

TEST_F(RealUpdater, TheHostsPatchIsInstalledTheClientStillUpLeavesAndTheUpdatedClientStarts) {
    install(base_url());
    const fs::path patch = tree.root() / "patch_9.0.6.zip";
    write_zip(patch, {{"bin/a.dll", "patched a"}, {"bin/Version.ini", "[VersionInfo]\nver=9.0.6\n"}});
    const std::string md5 = serve("patch_9.0.6.zip", file_bytes(patch));
    serve_config(
        "{\"target_version\":\"9.0.6\",\"max_incr_patch\":5,\"version_list\":[{\"version\":\"9.0.6\","
        "\"update_style\":0,\"patch_url\":\"" +
        base_url() + "patch_9.0.6.zip\",\"patch_md5\":\"" + md5 +
        "\",\"patch_size\":" + std::to_string(fs::file_size(patch)) + "}]}");
    const fs::path record = tree.root() / "client_record";
    const pid_t client =
        start_peer(tree.bin() / "mirvo_client", "ferlo_login", utf8_to_wide(record.string()));
    ASSERT_GT(client, 0);
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto endpoints = winport::list_channel_endpoints();
        return std::any_of(endpoints.begin(), endpoints.end(),
                           [&](const auto& e) { return e.pid == client; });
    })) << "the client listens";

    run(2);
    ASSERT_EQ(ferlo::dlg_download_patch::instance().run_state(), ferlo::dlg_download_patch::done);
    EXPECT_EQ(exit_status_while_pumping(client, 60000), 0) << "the client left on the close notice";
    std::string notice = file_bytes(record);
    // The updater tells the client again at each of its checks until it has left: a slow machine
    // records the same notice more than once.
    ASSERT_GE(notice.size(), 2060u);
    EXPECT_EQ(notice.size() % 2060u, 0u);
    EXPECT_EQ(notice[0], 10) << "command 10";

    ASSERT_TRUE(uitest::pump_until([&] { return fs::exists(started()); }, 60000)) << "bin/Mirvo started";
    EXPECT_EQ(file_bytes(tree.bin() / "a.dll"), "patched a");
    EXPECT_EQ(file_bytes(tree.bin() / "Version.ini"), "[VersionInfo]\nver=9.0.6\n");
    EXPECT_FALSE(fs::exists(update_folder()));
    const auto key =
        winport::RegistryKey::root(winport::RegistryRoot::current_user)->open_subkey(kUninstallKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->get_string(L"DisplayVersion").value_or(L""), L"9.0.6");
    const std::vector<std::wstring> lines{
        L"update start 100",
        L"dlg_main::is_same_process_run() path=" +
            utf8_to_wide(fs::canonical(tree.bin() / "mirvo_client").string()),
        L"dlg_main::unzip() UnzipItem succ file=" + utf8_to_wide((tree.bin() / "a.dll").string()) + L"!",
        std::wstring(L"dlg_main::special_op() no special_op!"),
        std::wstring(L"dlg_main::display() e_update_status_succ"),
        L"dlg_main::__write_reg_ver() str_reg_path=" + std::wstring(kUninstallKey) + L"!",
        std::wstring(L"dlg_main::on_succ start_by_shell=0!")};
    for (const std::wstring& line : lines) EXPECT_TRUE(updater_logged(line)) << line;
}

}  // namespace

// The update the local service offers (--offer-update, as `MIRVO_OFFER_UPDATE=1 make run` starts
// it), walked as a signed-in user walks it: 设置 → 软件升级 → 立即升级 on the drawn controls, the
// update window's bar part-way while the service holds the download, then the install by the built
// updater and the client started again at the new version; or the window closed mid-download,
// which changes nothing.
#include <QColor>
#include <csignal>
#include <fstream>

#include "hang_guard.h"
#include "screen_grab.h"
#include "two_clients.h"
#include "update_log_reader.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The update window's class and its bar's fill (dlg_download_patch.xml).
constexpr const char* kUpdateWindow = "download_patch";
const QColor kBarFill(0x2F, 0x80, 0xED);

std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "9.0.0.2" from the "ver=" line of a Version.ini.
std::string version_in(const std::string& ini) {
    const size_t at = ini.find("ver=");
    if (at == std::string::npos) return {};
    return ini.substr(at + 4, ini.find_first_of("\r\n", at) - at - 4);
}

// Whether a process has ended (gone, or a zombie nobody reaped yet).
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t state = line.rfind(')');
    return state == std::string::npos || line.substr(state + 2, 1) == "Z";
}

class UpdateX11 : public TwoClients {
protected:
    // The client's scheduled check waits a random part of its longest wait: at the longest the
    // client takes (35,791 minutes), its own run does not download the update before the case
    // holds the download (at the default two hours a draw of 0 minutes started it at sign-in).
    UpdateX11() {
        service_arguments_ = {"--offer-update", OFFERED_UPDATE_DIR, "--update-check-minutes", "35791"};
    }

    void SetUp() override {
        TwoClients::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(service_->output().find("update-offered " + offered_version() + " "), std::string::npos)
            << service_->output();
        installed_ = file_text(dist_ / "bin/Version.ini");
        ASSERT_NE(version_in(installed_), offered_version());
        user_ = sign_in(accounts[0]);
    }

    void TearDown() override {
        user_.reset();
        // What the update started and a failed case left: the updater's copy, the client it started.
        for (const fs::path& program : {dist_ / "bin/Mirvo", data_root() / "update/mirvo_update"})
            for (const pid_t pid : processes_running(program)) {
                kill(pid, SIGKILL);
                EXPECT_TRUE(hang_guard::poll_until([&] { return ended(pid); }, 30s));
            }
        TwoClients::TearDown();
    }

    static std::string offered_version() { return version_in(file_text(OFFERED_VERSION_INI)); }
    fs::path data_root() const { return home_of(accounts[0]) / "Documents/Mirvo9 Files"; }

    // `mirvo-devservice VERB --update` against the running service: whether it answered.
    bool hold_download(const char* verb) {
        const std::string line = std::string(DEVSERVICE_PROGRAM) + " " + verb + " --data " +
                                 (folder_.path() / "service/data").string() + " --update > " +
                                 (folder_.path() / "hold.txt").string();
        return std::system(line.c_str()) == 0;
    }

    // 设置 → 软件升级 in the main window, once the page offers 立即升级.
    std::optional<place> open_update_page() {
        user_->raise_main();
        const size_t before = user_->mark();
        EXPECT_TRUE(user_->click("ferlo_main", "main_setting"));
        const std::optional<place> option = user_->place_since(before, "dlg_setting", "opt_setting_update");
        if (!option) return std::nullopt;
        EXPECT_TRUE(user_->click_at(option->centre_x(), option->centre_y()));
        return user_->place_since(before, "dlg_setting", "btn_update", 60s);
    }

    // 立即升级 clicked with the service holding the download half-way: true once the update
    // window's bar stands part-way (the download's share of the run is half of the bar).
    ::testing::AssertionResult start_held_update() {
        if (!hold_download("hold")) return ::testing::AssertionFailure() << "the service holds no download";
        update_now_ = open_update_page();
        if (!update_now_) return ::testing::AssertionFailure() << "no 立即升级\n" << user_->copy().output();
        const size_t before = user_->mark();
        if (!user_->click_at(update_now_->centre_x(), update_now_->centre_y()))
            return ::testing::AssertionFailure() << "no click on 立即升级";
        const std::optional<place> bar = user_->place_since(before, kUpdateWindow, "progressFile");
        if (!bar) return ::testing::AssertionFailure() << "no update window\n" << user_->copy().output().substr(before);
        const long area = static_cast<long>(bar->right - bar->left) * (bar->bottom - bar->top);
        long filled = 0;
        const bool part_way = keep_trying(
            [&] {
                filled = pixels_of_colour(grab_screen(*bar, folder_.path().string()), kBarFill);
                return filled > area / 10 && filled < area * 45 / 100;
            },
            60s);
        if (!part_way) return ::testing::AssertionFailure() << "the bar shows " << filled << " of " << area;
        return ::testing::AssertionSuccess();
    }

    // Whether the update log `name` (the update window's "download_update", the updater's
    // "mirvo_update") holds `text`.
    bool update_logged(const std::wstring& text, const std::string& name = "download_update") const {
        for (const std::wstring& line : update_log_lines(data_root() / "log", name))
            if (line.find(text) != std::wstring::npos) return true;
        return false;
    }
    // Whether a log file of the client's (UTF-8 lines, in the program folder's log/ while the
    // install names no data root) holds `text`.
    bool client_logged(const std::string& text) const {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(dist_ / "bin/log", error))
            if (entry.is_regular_file(error) && file_text(entry.path()).find(text) != std::string::npos) return true;
        return false;
    }

    // How many lines of the update log `name` hold `text`.
    size_t update_log_count(const std::wstring& text, const std::string& name = "download_update") const {
        size_t count = 0;
        for (const std::wstring& line : update_log_lines(data_root() / "log", name))
            if (line.find(text) != std::wstring::npos) ++count;
        return count;
    }

    std::string installed_;
    std::unique_ptr<client> user_;
    std::optional<place> update_now_;  // 立即升级 on the settings window's update page
};

TEST_F(UpdateX11, UpdateNowDownloadsInstallsAndTheClientStartsAgainAtTheNewVersion) {
    ASSERT_TRUE(start_held_update());
    const pid_t first = user_->copy().pid();
    ASSERT_TRUE(hold_download("release"));
    // The downloaded update is started (its box answered), the updater ends the client, installs
    // and starts the program again.
    EXPECT_EQ(user_->copy().wait_exit(120s), 0) << user_->copy().output();
    EXPECT_TRUE(update_logged(L"dlg_main::display() e_update_status_succ", "mirvo_update"));
    EXPECT_EQ(file_text(dist_ / "bin/Version.ini"), file_text(OFFERED_VERSION_INI));

    pid_t restarted = 0;
    ASSERT_TRUE(hang_guard::poll_until(
        [&] {
            for (const pid_t pid : processes_running(dist_ / "bin/Mirvo"))
                if (pid != first) restarted = pid;
            return restarted != 0;
        },
        60s))
        << "the updater starts the client";
    // No login was saved with automatic login: the client started again waits at its login window.
    EXPECT_TRUE(user_->published_by(L"ferlo_login", restarted, 60s)) << "the login window";
    EXPECT_TRUE(hang_guard::poll_until(
        [&] { return client_logged("ferlo_main: start-up, version [" + offered_version() + "]"); }, 60s))
        << "started at the new version";
}

TEST_F(UpdateX11, ClosingTheUpdateWindowMidDownloadChangesNothing) {
    ASSERT_TRUE(start_held_update());
    ASSERT_TRUE(user_->click(kUpdateWindow, "btnSysClose"));
    EXPECT_TRUE(hang_guard::poll_until([&] { return update_logged(L"dlg_download_patch::download_file() calcel"); },
                                       60s))
        << user_->copy().output();
    // The run's end comes after the cancel: nothing was started before it.
    ASSERT_TRUE(hang_guard::poll_until(
        [&] { return update_logged(L"dlg_download_patch::download_patch() failed"); }, 60s));
    EXPECT_FALSE(update_logged(L"dlg_download_patch::__start_update()"));
    EXPECT_EQ(file_text(dist_ / "bin/Version.ini"), installed_);
    EXPECT_TRUE(processes_running(data_root() / "update/mirvo_update").empty());

    // 立即升级 is offered again in the settings window still open: a click opens the update window
    // again (the button stayed "正在升级…" and disabled until the settings window was reopened).
    const size_t before = user_->mark();
    EXPECT_TRUE(keep_trying(
        [&] {
            return user_->click_at(update_now_->centre_x(), update_now_->centre_y()) &&
                   user_->place_since(before, kUpdateWindow, "progressFile", 1s).has_value();
        },
        60s))
        << "立即升级 is offered again after the cancel\n"
        << user_->copy().output().substr(before);
    ASSERT_TRUE(user_->click(kUpdateWindow, "btnSysClose"));
    ASSERT_TRUE(hang_guard::poll_until(
        [&] { return update_log_count(L"dlg_download_patch::download_patch() failed") == 2; }, 60s));

    // The client goes on, and the update can be tried again.
    ASSERT_TRUE(hold_download("release"));
    ASSERT_TRUE(user_->click("dlg_setting", "btnSysClose"));
    EXPECT_TRUE(open_update_page()) << user_->copy().output();
}

}  // namespace

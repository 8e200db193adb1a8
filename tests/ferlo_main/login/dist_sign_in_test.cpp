// A copy of the build's install tree started offscreen with a saved login: it signs in by itself
// against the loopback service of this process unless it was started for a logout.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ferlo_host/main_object.h"
#include "ferlo_host/saved_logins.h"
#include "framework/text.h"
#include "interface/statebank_wrapper.h"
#include "login_services.h"
#include "login_tree.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The copied program, running with standard output and error in one pipe.
class running_copy {
public:
    running_copy(const fs::path& program, const std::vector<std::string>& arguments) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("MIRVO_AUTOCLOSE");
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~running_copy() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads the output until it holds `text` (true) or `limit` passed.
    bool wait_for(const std::string& text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) return output_.find(text) != std::string::npos;
            output_.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    const std::string& output() const { return output_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

class DistSignIn : public LoginTree {
protected:
    void SetUp() override {
        LoginTree::SetUp();
        ASSERT_TRUE(services.start());
        // The saved login the copy finds: the data root and the user's secrets lie in the
        // private home this process and the copy share.
        load_components();
        const saved_logins store(manager->main().get_statebank_wrapper()->root.get(), L"");
        const saved_logins::attempt made =
            store.prepare_attempt(qel::kx::utility::utf8_to_wide(login_services::kAccount),
                                  qel::kx::utility::utf8_to_wide(login_services::kPassword), 0, true);
        ASSERT_TRUE(made);
        ASSERT_TRUE(store.store_success(made, login_services::kUserId, true, 100, nullptr));
        ASSERT_TRUE(uitest::pump_until([&] { return store.rows().size() == 1; }));
        LoginTree::TearDown();
        manager = nullptr;
        copy_ = tree.root() / "dist";
        fs::copy(QEL_DIST_DIR, copy_, fs::copy_options::recursive);
        services.write_web_srv(copy_ / "data");
    }
    void TearDown() override { services.stop(); }

    login_services services;
    fs::path copy_;
};

}  // namespace

TEST_F(DistSignIn, SavedLoginWithAutomaticLoginSignsInByItselfButNotAfterALogout) {
    {
        running_copy logout(copy_ / "bin/Mirvo", {"Ferlo:logout?"});
        ASSERT_TRUE(logout.wait_for("ferlo_main: login window open", 20s)) << logout.output();
        ASSERT_TRUE(services.rpc.wait_for_call("getConfigsNoLogin", 10s));
        EXPECT_FALSE(services.rpc.wait_for_call("loginWithAccountPwd", 300ms)) << logout.output();
    }
    running_copy start(copy_ / "bin/Mirvo", {});
    EXPECT_TRUE(start.wait_for("dlg_login::show_main_wnd() close", 30s)) << start.output();
    EXPECT_TRUE(services.rpc.wait_for_call("loginWithAccountPwd", 1s));
    EXPECT_EQ(start.output().find(login_services::kPassword), std::string::npos);
}

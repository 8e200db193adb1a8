#include "dist_copy.h"

#include "dist_as_built.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "exec_arguments.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/saved_logins.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "interface/statebank_wrapper.h"
#include "uitest/ui_driver.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// This process's environment with the copy's own variables: those in `set` replace any of the same
// name, those named in `unset` are left out.
std::vector<std::string> copy_environment(const std::vector<std::pair<std::string, std::string>>& set,
                                          const std::vector<std::string>& unset) {
    const auto named = [](const std::string& entry, const std::string& name) {
        return entry.size() > name.size() && entry[name.size()] == '=' &&
               entry.compare(0, name.size(), name) == 0;
    };
    std::vector<std::string> entries;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        const auto replaced = [&](const std::string& name) { return named(entry, name); };
        if (std::none_of(unset.begin(), unset.end(), replaced) &&
            std::none_of(set.begin(), set.end(), [&](const auto& pair) { return replaced(pair.first); }))
            entries.push_back(entry);
    }
    // Of the same name set twice, the later one holds.
    for (auto pair = set.begin(); pair != set.end(); ++pair)
        if (std::none_of(pair + 1, set.end(), [&](const auto& later) { return later.first == pair->first; }))
            entries.push_back(pair->first + "=" + pair->second);
    return entries;
}

}  // namespace

running_copy::running_copy(const fs::path& program, const options& how) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // The child's arguments and environment are made before the fork (see exec_arguments.h): a
    // setenv there could wait forever for the environment's lock, as an allocation for the allocator's.
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset{"WAYLAND_DISPLAY", "MIRVO_AUTOCLOSE"};
    if (how.on_display) {
        // Nothing of the copies needs OpenGL: without Qt's xcb GL integration Mesa's software
        // rasteriser is never loaded (it keeps a block of its own that LeakSanitizer reports at
        // the exit, unloaded before the check so that no suppression can name it), and the
        // browser engine's views draw through Qt Quick's software renderer instead.
        set = {{"QT_QPA_PLATFORM", "xcb"},
               {"UILIB_UNATTENDED", "1"},
               {"QT_XCB_GL_INTEGRATION", "none"},
               {"QT_QUICK_BACKEND", "software"}};
    } else {
        set = {{"QT_QPA_PLATFORM", "offscreen"}};
        unset.push_back("DISPLAY");
    }
    set.insert(set.end(), how.environment.begin(), how.environment.end());
    const std::vector<std::string> arguments = program_and_arguments(program.string(), how.arguments);
    const std::vector<std::string> environment = copy_environment(set, unset);
    std::vector<char*> argv = exec_list(arguments);
    std::vector<char*> envp = exec_list(environment);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
}

running_copy::~running_copy() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

bool running_copy::read_piece() {
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
}

bool running_copy::read_some(std::chrono::milliseconds wait) {
    if (out_ < 0) return false;
    pollfd ready{out_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return true;
    return read_piece();
}

void running_copy::read_written() {
    if (out_ < 0) return;
    pollfd ready{out_, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0 && read_piece()) {
    }
}

bool running_copy::wait_for(const std::string& text, std::chrono::milliseconds limit) {
    return wait_until([&] { return output_.find(text) != std::string::npos; }, limit);
}

namespace {

constexpr std::chrono::milliseconds poll_step{20};

}  // namespace

bool running_copy::wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit_or_look(limit);
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A state may lie outside the output (a file the copy writes): looked at again at least
        // every poll step, not only when the copy writes a line.
        if (left.count() <= 0 || !read_some(std::min(left, poll_step))) return done();
    }
    return true;
}

size_t running_copy::occurrences(const std::string& text) {
    read_written();
    size_t count = 0;
    for (size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + text.size()))
        ++count;
    return count;
}

std::optional<std::string> complete_line_at(const std::string& out, size_t at) {
    if (at == std::string::npos) return std::nullopt;
    const size_t end = out.find('\n', at);
    if (end == std::string::npos) return std::nullopt;
    return out.substr(at, end - at);
}

std::optional<std::string> running_copy::wait_for_line(const std::string& text, size_t since,
                                                       std::chrono::milliseconds limit) {
    const auto line = [&] { return complete_line_at(output_, output_.find(text, since)); };
    read_written();
    wait_until([&] { return line().has_value(); }, limit);
    return line();
}

int running_copy::wait_exit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit_or_look(limit);
    // The pipe ends when the process (and every child holding it) ended.
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!read_some(left)) break;
    }
    return reap_by(deadline);
}

int running_copy::wait_end(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    return reap_by(std::chrono::steady_clock::now() + hang_guard::limit_or_look(limit));
}

int running_copy::reap_by(std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        // At the output's end (a read of nothing) the wait is the poll step's.
        if (!read_some(poll_step)) std::this_thread::sleep_for(poll_step);
    }
    read_written();
    if (ended != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<winport::ChannelEndpoint> published_window(const std::wstring& name, pid_t pid,
                                                         std::chrono::milliseconds limit) {
    std::optional<winport::ChannelEndpoint> found;
    hang_guard::poll_until(
        [&] {
            for (const auto& endpoint : winport::list_channel_endpoints())
                if (!found && endpoint.class_name == name && endpoint.pid == pid) found = endpoint;
            return found.has_value();
        },
        limit, 20ms);
    return found;
}

std::optional<int64_t> send_record(const winport::ChannelEndpoint& to,
                                   const ferlo::process_work_data& record) {
    winport::ChannelMessage message;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    message.bytes.assign(bytes, bytes + sizeof record);
    return winport::send_channel_message(to.handle, message);
}

namespace {

// Saves a successful login of `account` with automatic login in the loaded data store.
void save_login(ferlo::dll_manager& manager, const char* account, const char* password, uint32_t user_id,
                size_t rows_after) {
    const ferlo::saved_logins store(manager.main().get_statebank_wrapper()->root.get(), L"");
    const ferlo::saved_logins::attempt made = store.prepare_attempt(
        qel::kx::utility::utf8_to_wide(account), qel::kx::utility::utf8_to_wide(password), 0, true);
    ASSERT_TRUE(made);
    // Later rows are newer: the last saved login is the one signed in automatically.
    ASSERT_TRUE(store.store_success(made, static_cast<int32_t>(user_id), true,
                                    100 + static_cast<int64_t>(rows_after), nullptr));
    ASSERT_TRUE(uitest::pump_until([&] { return store.rows().size() == rows_after; }));
}

constexpr const char* kSecondPassword = "secret-of-u2";
constexpr uint32_t kSecondUserId = 10088;

}  // namespace

void DistSignIn::SetUp() {
    LoginTree::SetUp();
    ASSERT_TRUE(services.start());
    // The saved logins the copies find: the data root and the user's secrets lie in the private
    // home this process and the copies share.
    load_components();
    size_t rows = 0;
    if (with_second_home) {
        loopback::SignInAccount second;
        second.account = kSecondAccount;
        second.password = kSecondPassword;
        second.salt = "salt-of-u2";
        second.challenge = "challenge-of-u2";
        second.session = {kSecondUserId, "token-of-u2-10088-abcdef", "privatekey-u2-10088-ab"};
        services.desk->add(second);
        services.accounts->add(second.session);
        save_login(*manager, kSecondAccount, kSecondPassword, kSecondUserId, ++rows);
        // The second home holds this saved login alone (the data is written once the row reads
        // back); its runtime folder stays the shared one.
        fs::create_directories(second_home());
        for (const auto& entry : fs::directory_iterator(tree.home()))
            if (entry.path().filename() != "run")
                fs::copy(entry.path(), second_home() / entry.path().filename(), fs::copy_options::recursive);
    }
    save_login(*manager, login_services::kAccount, login_services::kPassword, login_services::kUserId,
               ++rows);
    LoginTree::TearDown();
    manager = nullptr;
    copy_ = tree.root() / "dist";
    ASSERT_TRUE(copy_dist_as_built(copy_));
    services.write_web_srv(copy_ / "data");
}

void DistSignIn::TearDown() {
    services.stop();
}

std::vector<std::pair<std::string, std::string>> DistSignIn::second_home_environment() const {
    return {{"HOME", second_home().string()},
            {"XDG_CONFIG_HOME", (second_home() / ".config").string()},
            {"XDG_DATA_HOME", (second_home() / ".local/share").string()}};
}

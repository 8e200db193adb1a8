#include "dist_as_built.h"
#include "two_clients.h"

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

#include "ferlo_host/process_work.h"
#include "hang_guard.h"
#include "peers/run_tool.h"
#include "test_folders.h"
#include "x_events.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace two_clients {

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// demo-accounts.txt: "<login> <password> <user> <name>" per member, "#" comments.
std::vector<demo_account> read_accounts(const fs::path& listing) {
    std::vector<demo_account> found;
    std::istringstream lines(read_text(listing));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        demo_account account;
        std::istringstream(line) >> account.login >> account.password >> account.user >> account.name;
        if (account.user != 0) found.push_back(account);
    }
    return found;
}

// Names `runtime` as this process's runtime folder while it lives (nothing for an empty path), so
// the windows a copy published there are found.
class runtime_scope {
public:
    explicit runtime_scope(const fs::path& runtime) : active_(!runtime.empty()) {
        if (!active_) return;
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~runtime_scope() {
        if (!active_) return;
        if (old_)
            setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    runtime_scope(const runtime_scope&) = delete;
    runtime_scope& operator=(const runtime_scope&) = delete;

private:
    bool active_;
    std::optional<std::string> old_;
};

// The clients made and not yet destroyed, which the fixture ends at its end.
std::set<client*>& live_clients() {
    static std::set<client*> clients;
    return clients;
}

// Whether the process has not ended yet; its status stays to be read.
bool still_running(pid_t pid) {
    siginfo_t state{};
    return waitid(P_PID, static_cast<id_t>(pid), &state, WEXITED | WNOHANG | WNOWAIT) == 0 && state.si_pid == 0;
}

}  // namespace

bool xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return peers::run_tool(command, "/dev/null");
}

bool keep_trying(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    while (!done())
        if (std::chrono::steady_clock::now() >= deadline) return false;
    return true;
}

client::client(const fs::path& program, const fs::path& home, const fs::path& runtime, int scale,
               const variables& environment)
    : home_(home), runtime_(runtime) {
    running_copy::options how;
    how.on_display = true;
    how.environment = {{"HOME", home.string()},
                       {"XDG_CONFIG_HOME", (home / ".config").string()},
                       {"XDG_DATA_HOME", (home / ".local/share").string()},
                       {"QT_SCALE_FACTOR", std::to_string(scale)},
                       {"UILIB_CONTROL_PLACES", "1"},
                       // The engine's sandbox cannot run as root (the tests' user here).
                       {"QTWEBENGINE_DISABLE_SANDBOX", "1"}};
    if (!runtime.empty()) how.environment.emplace_back("XDG_RUNTIME_DIR", runtime.string());
    how.environment.insert(how.environment.end(), environment.begin(), environment.end());
    copy_ = std::make_unique<running_copy>(program, how);
    live_clients().insert(this);
}

client::~client() {
    end();
    live_clients().erase(this);
}

void client::end() {
    // A pid of none: its status was read already.
    if (copy_->pid() <= 0) return;
    if (still_running(copy_->pid())) {
        // A copy signed in has published its main window; one still at its login window has not,
        // and is not waited for.
        const runtime_scope where(runtime_);
        for (const auto& endpoint : winport::list_channel_endpoints())
            if (endpoint.class_name == L"ferlo_main" && endpoint.pid == copy_->pid())
                send_record(endpoint, ferlo::make_process_work(ferlo::command_leave, 0, L""));
    }
    // The program started by a switch of account keeps the output open: the copy's own end counts.
    EXPECT_EQ(copy_->wait_end(60s), 0) << "the copy's exit status\n" << copy_->output();
}

namespace {

// The place of the line of `key` that starts at `at` in `out`, unless it is empty or its end has
// not been written yet (a part of its last number would read as another place).
std::optional<place> place_at(const std::string& out, size_t at, const std::string& key) {
    const std::optional<std::string> line = complete_line_at(out, at);
    if (!line) return std::nullopt;
    place found;
    std::istringstream(line->substr(key.size())) >> found.left >> found.top >> found.right >> found.bottom;
    if (found.right <= found.left || found.bottom <= found.top) return std::nullopt;
    return found;
}

std::string place_key(const std::string& window_class, const std::string& name) {
    return "uilib place: " + window_class + " " + name + " ";
}

}  // namespace

std::optional<place> client::place_of(const std::string& window_class, const std::string& name,
                                      std::chrono::milliseconds limit) {
    const std::string key = place_key(window_class, name);
    copy_->read_written();
    const auto last = [&] { return place_at(copy_->output(), copy_->output().rfind(key), key); };
    copy_->wait_until([&] { return last().has_value(); }, limit);
    return last();
}

std::optional<place> client::place_since(size_t since, const std::string& window_class, const std::string& name,
                                         std::chrono::milliseconds limit) {
    const std::string key = place_key(window_class, name);
    copy_->read_written();
    const auto last = [&] {
        const size_t at = copy_->output().rfind(key);
        return place_at(copy_->output(), at != std::string::npos && at >= since ? at : std::string::npos, key);
    };
    copy_->wait_until([&] { return last().has_value(); }, limit);
    return last();
}

std::vector<place> client::places_of(const std::string& window_class, const std::string& name) {
    const std::string key = place_key(window_class, name);
    copy_->read_written();
    const std::string& out = copy_->output();
    std::vector<place> found;
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + key.size())) {
        const std::optional<place> one = place_at(out, at, key);
        if (one && std::find(found.begin(), found.end(), *one) == found.end()) found.push_back(*one);
    }
    return found;
}

std::vector<std::string> client::windows(const std::string& title) {
    // What a tool wrote (the tool appends to its output file).
    const fs::path scratch = home_ / "xdotool.txt";
    const auto output_of = [&](const std::vector<std::string>& command) {
        fs::remove(scratch);
        peers::run_tool(command, scratch.string());
        return read_text(scratch);
    };
    std::vector<std::string> ids;
    std::istringstream found(output_of({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(copy_->pid())}));
    for (std::string id; found >> id;) {
        // What is not a window's number is what the tool said besides (a window gone meanwhile).
        if (id.find_first_not_of("0123456789") != std::string::npos) continue;
        if (title.empty() || output_of({"xdotool", "getwindowname", id}) == title + "\n") ids.push_back(id);
    }
    return ids;
}

void client::raise(const std::string& on_top) {
    // Each window by itself: the search's chained raise leaves them where they are.
    for (const std::string& id : windows("")) xdotool({"windowraise", id});
    if (!on_top.empty())
        for (const std::string& id : windows(on_top)) xdotool({"windowraise", id});
    // What the raises uncovered shows once the copy has handled the exposures they sent it.
    settle();
}

void client::settle() {
    EXPECT_TRUE(handled_queued_events(copy_->pid(), hang_guard::limit(20s))) << "the copy handles its X events";
}

bool client::move_windows(const std::string& title, int x, int y) {
    const std::vector<std::string> ids = windows(title);
    for (const std::string& id : ids) xdotool({"windowmove", id, std::to_string(x), std::to_string(y)});
    return !ids.empty();
}

bool client::click(const std::string& window_class, const std::string& name) {
    const std::optional<place> at = place_of(window_class, name);
    return at && click_at(at->centre_x(), at->centre_y());
}

bool client::click_at(int x, int y, int button) {
    return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

bool client::double_click_at(int x, int y) {
    return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "1"});
}

bool client::type(const std::string& text) {
    return xdotool({"type", "--delay", "20", text});
}

bool client::key(const std::string& keys) {
    return xdotool({"key", keys});
}

std::optional<winport::ChannelEndpoint> client::published_by(const std::wstring& window_class, pid_t pid,
                                                             std::chrono::milliseconds limit) {
    const runtime_scope where(runtime_);
    return published_window(window_class, pid, limit);
}

bool client::open_chat(std::uint32_t user) {
    // The record is sent in the runtime folder too: the endpoint's handle is named there.
    const runtime_scope where(runtime_);
    const auto main_window = published_window(L"ferlo_main", copy_->pid(), 20s);
    if (!main_window) return false;
    const std::wstring text = L"chat?user_id=" + std::to_wstring(user) + L"&inner_id=1";
    return send_record(*main_window, ferlo::make_process_work(ferlo::command_chat, 0, text)).has_value();
}

namespace {

// xclip holding the bytes of `content` on the clipboard as `target`.
pid_t hold_on_clipboard(const std::string& target, const std::string& content, const fs::path& scratch) {
    const fs::path held = scratch / "clipboard";
    std::ofstream(held, std::ios::binary | std::ios::trunc) << content;
    return peers::start_tool(
        {"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", held.string()},
        (scratch / "xclip.log").string());
}

}  // namespace

pid_t hold_file_on_clipboard(const fs::path& file, const fs::path& scratch) {
    return hold_on_clipboard("text/uri-list", "file://" + file.string() + "\r\n", scratch);
}

pid_t hold_text_on_clipboard(const std::string& text, const fs::path& scratch) {
    return hold_on_clipboard("UTF8_STRING", text, scratch);
}

void end_holder(pid_t holder) {
    if (holder <= 0) return;
    kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
}

std::optional<fs::path> find_file(const fs::path& folder, const std::string& name, std::uintmax_t size) {
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (it->path().filename() == name && it->is_regular_file(ignored) && it->file_size(ignored) == size)
            return it->path();
    return std::nullopt;
}

bool client::open_group_chat(const std::string& name) {
    raise_main();
    const size_t before_tab = mark();
    if (!click("ferlo_main", "peoplepane")) return false;
    const std::optional<place> contacts = place_of("ferlo_main", "tab_peoplepane");
    if (!contacts) return false;
    std::optional<place> groups;
    for (const place& tab : places_of("ferlo_main", "linkman_opt2"))
        if (tab.left >= contacts->left && tab.right <= contacts->right && tab.top >= contacts->top - 40)
            groups = tab;
    EXPECT_TRUE(groups) << copy_->output().substr(before_tab);
    const size_t before_rows = mark();
    if (!groups || !click_at(groups->centre_x(), groups->centre_y())) return false;
    const std::optional<place> row = place_since(before_rows, "ferlo_main", name);
    EXPECT_TRUE(row) << copy_->output().substr(before_rows);
    const size_t before = mark();
    if (!row || !double_click_at(row->centre_x(), row->centre_y())) return false;
    const bool opened = place_since(before, kChatWindow, "richEditInput").has_value();
    EXPECT_TRUE(opened) << copy_->output().substr(before);
    return opened;
}

bool client::paste_in_chat(std::uint32_t user) {
    if (!open_chat(user)) return false;
    raise();
    return click(kChatWindow, "richEditInput") && key("ctrl+v");
}

std::vector<pid_t> processes_running(const fs::path& program) {
    std::vector<pid_t> found;
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(program, error);
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (fs::read_symlink(entry.path() / "exe", error) == wanted) found.push_back(std::stoi(name));
    }
    std::sort(found.begin(), found.end());
    return found;
}

void TwoClients::SetUp() {
    // The "signed in on this machine" locks and the windows' channels live in the runtime folder:
    // one of the test's own, which the copies inherit, never meets another test's or a user's
    // client, and the test still finds the copies' windows.
    const fs::path runtime = folder_.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    dist_ = folder_.path() / "dist";
    ASSERT_TRUE(copy_dist_as_built(dist_));
    // The copy's settings name this service alone: the service adds its meeting server's line.
    const fs::path settings = dist_ / "data/web_srv.ini";
    std::ofstream(settings) << "[client_data_config]\n";
    loopback_test::ServiceProcess::Options options;
    options.arguments = {"--seed",      "--data",      (folder_.path() / "service/data").string(),
                         "--lc-port",   "0",           "--rpc-port",
                         "0",           "--http-port", "0",
                         "--keys",      (dist_ / "data/service_keys.ini").string(),
                         "--web-srv",   settings.string(),
                         // The SIP registrar, as `make run` starts it: the copies' lines register there.
                         "--voip-port", "0"};
    options.arguments.insert(options.arguments.end(), service_arguments_.begin(), service_arguments_.end());
    options.log = folder_.path() / "service.log";
    service_ = std::make_unique<loopback_test::ServiceProcess>(options);
    ASSERT_TRUE(service_->ready()) << service_->output() << service_->log();
    http_port_ = service_->port("http-port");
    std::ofstream(settings, std::ios::app) << "lgs_addr=127.0.0.1\nlgs_port=" << service_->port("rpc-port")
                                           << "\nim_addr=127.0.0.1\nim_port=" << service_->port("lc-port") << "\n";
    ASSERT_NE(read_text(settings).find("qel_client_metting_server_url=127.0.0.1:"), std::string::npos)
        << read_text(settings);
    accounts = read_accounts(folder_.path() / "service/demo-accounts.txt");
    ASSERT_GE(accounts.size(), 2u) << "the seeded demo accounts";
}

void TwoClients::TearDown() {
    // A copy kept by the suite's fixture would otherwise go after the service.
    for (client* live : std::set<client*>(live_clients())) live->end();
    // The service ends on the request: a sanitizer's report would end it with another status.
    if (service_) {
        EXPECT_EQ(service_->stop(), 0) << "the local service's exit status\n" << service_->log();
    }
}

std::unique_ptr<client> TwoClients::sign_in(const demo_account& account, int scale,
                                            const client::variables& environment) {
    const fs::path home = home_of(account);
    // Another copy of the machine (a user's own, another test run's) may be signed in as the same
    // account: its sign-in lock and windows are elsewhere.
    const fs::path runtime = home / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    return sign_in_at(account, home, runtime, scale, environment);
}

std::unique_ptr<client> TwoClients::sign_in_at(const demo_account& account, const fs::path& home,
                                               const fs::path& runtime, int scale,
                                               const client::variables& environment) {
    fs::create_directories(home);
    // The login window offers the account, as `make run` has it offered.
    const std::string env = "HOME=" + home.string();
    EXPECT_TRUE(peers::run_tool({"env", env, "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                 "XDG_DATA_HOME=" + (home / ".local/share").string(), DEMO_LOGIN_PROGRAM,
                                 dist_.string(), account.login, std::to_string(account.user)},
                                (folder_.path() / "demo-login.log").string()));
    auto signed_in = std::make_unique<client>(dist_ / "bin/Mirvo", home, runtime, scale, environment);
    EXPECT_TRUE(signed_in->click("ferlo_login", "edit_password")) << signed_in->copy().output();
    EXPECT_TRUE(signed_in->type(account.password));
    EXPECT_TRUE(signed_in->click("ferlo_login", "btn_login"));
    // Signed in, or refused as signed in on this machine already (no use waiting for more).
    const auto ended = [&] {
        const std::string& out = signed_in->copy().output();
        return out.find("dlg_login::show_main_wnd() close") != std::string::npos ||
               out.find("process_mutex::IsUserLogin(): already login") != std::string::npos;
    };
    EXPECT_TRUE(signed_in->copy().wait_until(ended, hang_guard::limit(60s)) &&
                signed_in->copy().occurrences("dlg_login::show_main_wnd() close") > 0)
        << signed_in->copy().output();
    return signed_in;
}

}  // namespace two_clients

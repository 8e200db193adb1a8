// Runs one ctest entry apart from the machine it runs on: test_apart [--grace=SECONDS] PROGRAM [ARGUMENTS...]
//
// - The entry gets a folder of its own for everything a program finds through the environment:
//   HOME (so Documents and ~/.cache), the XDG folders, XDG_RUNTIME_DIR (locks, window channels)
//   and TMPDIR. A user's client, the local service `make run` left running and another run of the
//   suite use other folders; the folder goes when the entry ends.
// - The switches of the product, of Qt and of the local service that the user's shell may carry
//   (MIRVO_AUTOCLOSE after `make run`, QEL_SOUND, DISPLAY, QT_QPA_PLATFORM ...) are dropped: an
//   entry sees what CI's clean machine gives it. What an entry needs it sets itself.
// - The entry's processes end with it. This program is their subreaper: a peer orphaned by its
//   test (a crash before its destructor, a daemon that forked away) comes back to it. Whatever of
//   them still runs once the program ended (after a grace for those on their way out) is named,
//   killed, and fails the entry.
//
// The program's own status is passed on; a program ended by a signal ends this one by the same
// signal, so ctest reports it as it would (SEGFAULT, ...).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Prefixes and names of the variables an entry never takes from the caller's environment.
constexpr std::string_view dropped_prefixes[] = {
    "MIRVO_", "QEL_", "QELCONF_", "DEVSERVICE_", "UILIB_", "QT_", "QTWEBENGINE_", "PULSE_", "ALSA_"};
constexpr std::string_view dropped_names[] = {
    "DISPLAY",         "WAYLAND_DISPLAY", "XAUTHORITY",    "DBUS_SESSION_BUS_ADDRESS",
    "XDG_CONFIG_DIRS", "XDG_DATA_DIRS",   "XDG_STATE_HOME"};
// A developer's switch of the tests themselves: keeps the grabs a failing case took.
constexpr std::string_view kept_names[] = {"MIRVO_KEEP_GRABS"};

bool dropped(std::string_view name) {
    for (std::string_view kept : kept_names)
        if (name == kept) return false;
    for (std::string_view prefix : dropped_prefixes)
        if (name.substr(0, prefix.size()) == prefix) return true;
    for (std::string_view other : dropped_names)
        if (name == other) return true;
    return false;
}

void drop_callers_switches() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (dropped(name)) names.emplace_back(name);
    }
    for (const std::string& name : names) unsetenv(name.c_str());
}

// The entry's own folder under the caller's TMPDIR (or /tmp): h (HOME), r (XDG_RUNTIME_DIR), t
// (TMPDIR). Short names: sockets made below them must fit a Unix socket's path.
std::string make_private_folders() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qa-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    const std::string home = pattern + "/h", runtime = pattern + "/r", temp = pattern + "/t";
    std::error_code error;
    for (const std::string& folder :
         {home + "/.config", home + "/.local/share", home + "/.cache", runtime, temp}) {
        if (!fs::create_directories(folder, error) && error) {
            fs::remove_all(pattern, error);
            return "";
        }
    }
    // Like the machine's own: tests that run a program as another user (a peer of another
    // user, the updater started for another account) reach their folders below TMPDIR.
    fs::permissions(pattern, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::replace, error);
    fs::permissions(temp, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace, error);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace, error);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TMPDIR", temp.c_str(), 1);
    return pattern;
}

// The children of this process that still run (zombies are reaped by the caller).
std::vector<pid_t> running_children() {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        for (pid_t pid = 0; list >> pid;) children.push_back(pid);
    }
    return children;
}

std::string name_of(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "?" : name;
}

// How long the entry's processes may take to end on their own once its program ended (an engine's
// helper, a program the code under test started, both on their way out): the tests' hang guard's
// floor (tests/support/fixtures/hang_guard). The entry ends as soon as they have.
// --grace chooses another (its own test's).
constexpr unsigned kGraceSeconds = 30;

void on_alarm(int) {}

// Reaps this process's children as they end until none is left or the grace has passed.
void reap_until_none_or_grace(unsigned grace) {
    struct sigaction action {};
    action.sa_handler = on_alarm;  // no SA_RESTART: the alarm ends a waitpid that waits on
    sigaction(SIGALRM, &action, nullptr);
    alarm(grace);
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    alarm(0);
}

// Kills what is left below this process, round by round (a killed process's children come back
// here), and names each; true when nothing was left.
bool end_what_is_left(unsigned grace) {
    if (grace > 0) reap_until_none_or_grace(grace);
    bool none = true;
    std::set<pid_t> named;
    for (std::vector<pid_t> left = running_children(); !left.empty(); left = running_children()) {
        for (pid_t pid : left) {
            if (named.insert(pid).second)
                std::fprintf(stderr,
                             "test_apart: %s (pid %d) still ran after the test ended; it was killed\n",
                             name_of(pid).c_str(), static_cast<int>(pid));
            none = false;
            kill(pid, SIGKILL);
        }
        for (pid_t pid : left) {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    return none;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned grace = kGraceSeconds;
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--grace=", 8) == 0) {
        grace = static_cast<unsigned>(std::strtoul(argv[1] + 8, nullptr, 10));
        first = 2;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: test_apart [--grace=SECONDS] PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    drop_callers_switches();
    const std::string folder = make_private_folders();
    if (folder.empty()) {
        std::fprintf(stderr, "test_apart: the entry's folders could not be made\n");
        return 1;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::fprintf(stderr, "test_apart: cannot collect the entry's orphans: %s\n", std::strerror(errno));
        return 1;
    }
    const pid_t program = fork();
    if (program < 0) {
        std::perror("test_apart: fork");
        return 1;
    }
    if (program == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "test_apart: %s could not be started: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }
    // Orphans that end while the program runs are reaped as they come.
    int status = 0;
    for (;;) {
        int one = 0;
        const pid_t ended = waitpid(-1, &one, 0);
        if (ended == program) {
            status = one;
            break;
        }
        if (ended < 0 && errno != EINTR) {
            std::perror("test_apart: waitpid");
            return 1;
        }
    }
    const bool nothing_left = end_what_is_left(grace);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return code == 0 && !nothing_left ? 1 : code;
}

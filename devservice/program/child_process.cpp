#include "child_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace devservice {
namespace {

// The child's side of `spawn`, between fork and exec: only async-signal-safe calls, as another
// thread of the parent may have held any lock at the fork. An error is written to `report` as the
// errno it failed with.
[[noreturn]] void become(char* const* argv, int input, int output, pid_t parent, int report) {
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    int failed = 0;
    if (dup2(input, 0) == -1 || dup2(output, 1) == -1 || dup2(output, 2) == -1) failed = errno;
    // The signal comes when the thread that forked ends; a parent already gone sent none.
    if (!failed && prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) failed = errno;
    if (!failed && getppid() != parent) _exit(0);
    if (!failed) {
        execvp(argv[0], argv);
        failed = errno;
    }
    [[maybe_unused]] const ssize_t written = write(report, &failed, sizeof failed);
    _exit(127);
}

}  // namespace

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string tool(const char* name) {
    for (const char* folder : {"/usr/sbin/", "/usr/bin/"}) {
        const std::string path = std::string(folder) + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return name;
}

pid_t spawn(const std::vector<std::string>& arguments, int input, const std::string& output) {
    if (arguments.empty()) return -1;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int null_input = input == -1 ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
    const int output_file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int report[2] = {-1, -1};
    pid_t pid = -1;
    if ((input != -1 || null_input != -1) && output_file != -1 && pipe2(report, O_CLOEXEC) == 0) {
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) become(argv.data(), input == -1 ? null_input : input, output_file, parent, report[1]);
        close(report[1]);
        // The report's write end closes at the exec: nothing read is a started program.
        int failed = 0;
        ssize_t read_bytes = -1;
        while (pid > 0 && (read_bytes = read(report[0], &failed, sizeof failed)) == -1 && errno == EINTR) {
        }
        close(report[0]);
        if (pid > 0 && read_bytes > 0) {
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    if (null_input != -1) close(null_input);
    if (output_file != -1) close(output_file);
    return pid;
}

void stop_group(pid_t pid, std::chrono::milliseconds grace) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // A program that ends its children first gets the grace; a group still there after it is
    // killed whole.
    const auto deadline = std::chrono::steady_clock::now() + grace;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);  // children the main process left behind
}

bool wait_until_ready(pid_t& pid, const std::function<bool()>& ready) {
    constexpr int attempts = 250;
    constexpr auto pause = std::chrono::milliseconds(20);
    for (int i = 0; i < attempts && pid > 0; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            pid = -1;
        else if (ready())
            return true;
        std::this_thread::sleep_for(pause);
    }
    return false;
}

bool accepts_connections(std::uint16_t port) {
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

}  // namespace devservice

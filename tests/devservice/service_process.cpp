/*
 * Starts the service program with a pipe on its standard output and collects what it prints until
 * it is ready, ends or runs out of time, so the constructor blocks. Ports are parsed from that
 * collected text, while the log is read afresh from its file at each call. A positive pid_ means a
 * child not yet reaped; reaping resets it, so no later call signals a reused process id.
 */
#include "service_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "exec_arguments.h"
#include "hang_guard.h"

namespace loopback_test {

ServiceProcess::ServiceProcess(const Options& options) : log_(options.log) {
    int out[2];
    if (pipe(out) != 0) return;
    // The child's arguments and log file are made before the fork (see exec_arguments.h).
    const std::vector<std::string> texts = program_and_arguments(DEVSERVICE_PROGRAM, options.arguments);
    std::vector<char*> argv = exec_list(texts);
    // Close-on-exec drops this descriptor in the program; the copy dup2 puts on standard error
    // stays open.
    const int log = open(options.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (log >= 0) dup2(log, STDERR_FILENO);
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (options.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        execv(DEVSERVICE_PROGRAM, argv.data());
        _exit(127);
    }
    if (log >= 0) close(log);
    // With the parent's write end closed, a child that dies early gives end of file here instead
    // of a wait until the deadline.
    close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(20));
    while (!ready() && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{out[0], POLLIN, 0};
        if (poll(&waiting, 1, 200) < 0) break;
        if (!(waiting.revents & (POLLIN | POLLHUP))) continue;
        char chunk[512];
        const ssize_t count = read(out[0], chunk, sizeof chunk);
        if (count <= 0) break;
        output_.append(chunk, static_cast<std::size_t>(count));
    }
    close(out[0]);
}

ServiceProcess::~ServiceProcess() {
    kill_now();
}

void ServiceProcess::kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::uint16_t ServiceProcess::port(const std::string& name) const {
    std::istringstream lines(output_);
    // For "http-port 8080" the rest is " 8080", whose leading space stoul skips.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0)
            return static_cast<std::uint16_t>(std::stoul(line.substr(name.size())));
    return 0;
}

int ServiceProcess::stop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    return wait_exit();
}

int ServiceProcess::wait_exit() {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(20));
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // On a timeout pid_ is kept, so the destructor still kills and reaps the child.
    if (ended != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServiceProcess::log() const {
    std::stringstream text;
    text << std::ifstream(log_).rdbuf();
    return text.str();
}

}  // namespace loopback_test

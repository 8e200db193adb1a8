/*
 * Runs a program with its standard input and output on pipes, hands it the whole input, and
 * gathers what it prints while the test's event loop keeps turning. The constructor spawns and
 * feeds it; wait() then alternates non-blocking reads and reaping inside pump_until, and output()
 * takes whatever has arrived so far. A positive pid_ means a child still has to be reaped, which
 * reap(), kill() and the destructor rely on.
 */
#include "uitest/child_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "uitest/ui_driver.h"

extern char** environ;

namespace uitest {
namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& input) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Close-on-exec keeps these pipe ends out of the program; the dup2 copies made below lose that
    // flag and survive as its standard input and output.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        close_fd(in[0]);
        close_fd(in[1]);
        return;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    close_fd(in[0]);
    close_fd(out[1]);
    // The input is small (a clipboard text): written whole before the program reads it.
    for (std::size_t done = 0; pid_ > 0 && done < input.size();) {
        const ssize_t written = ::write(in[1], input.data() + done, input.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<std::size_t>(written);
    }
    // Without this close, a program that reads to the end of its input would never meet it.
    close_fd(in[1]);
    output_fd_ = out[0];
    ::fcntl(output_fd_, F_SETFL, ::fcntl(output_fd_, F_GETFL) | O_NONBLOCK);
}

ChildProgram::~ChildProgram() {
    kill();
    close_fd(output_fd_);
}

void ChildProgram::read_output() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = output_fd_ < 0 ? 0 : ::read(output_fd_, buffer, sizeof buffer);
        if (got > 0) {
            output_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return;
    }
}

bool ChildProgram::reap(bool block) {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t done = 0;
    do {
        done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0) return false;
    pid_ = -1;
    return true;
}

bool ChildProgram::wait(int timeoutMs) {
    const bool ended = pump_until(
        [this] {
            // Draining first lets a program blocked on a full pipe go on to its exit.
            read_output();
            return reap(false);
        },
        timeoutMs);
    // Picks up what was printed between the last read and the exit.
    read_output();
    return ended;
}

const std::string& ChildProgram::output() {
    read_output();
    return output_;
}

void ChildProgram::kill() {
    // After reaping, the system may give the number to another process, so it must not be
    // signalled again.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    reap(true);
}

}  // namespace uitest

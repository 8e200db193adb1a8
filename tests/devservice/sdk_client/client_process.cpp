/*
 * Runs the client as a child process with pipes on its standard input and output. A reader thread
 * splits the output into lines, appends them to lines_ under mutex_ and signals changed_, on which
 * the waiting methods sleep until the lines they look for are there. The destructor asks for the
 * end, reaps the process and only then joins the reader, which runs until the output closes.
 */
#include "client_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "exec_arguments.h"
#include "hang_guard.h"

namespace sdk_client_test {
namespace {

std::string log_text(const std::filesystem::path& log) {
    std::ifstream in(log);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

ClientProcess::ClientProcess(const std::vector<std::string>& arguments, const std::filesystem::path& log)
    : log_(log) {
    // A command to a client that has ended fails instead of ending the test.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // On a failed pipe pid_ and input_ stay -1: command() then returns false and the destructor
    // has no process to end.
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    // Everything the child needs is made before the fork: the child of a threaded process may only
    // make async-signal-safe calls until it execs, and an allocation there waits forever for an
    // allocator lock that another thread held at the fork.
    const std::vector<std::string> texts = program_and_arguments(SDK_CLIENT_PROGRAM, arguments);
    std::vector<char*> argv = exec_list(texts);
    const int log_file = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = fork();
    if (pid_ == 0) {
        // The copies made by dup2 do not inherit close-on-exec, so they outlive execv while the
        // original pipe ends close.
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (log_file >= 0) dup2(log_file, STDERR_FILENO);
        execv(SDK_CLIENT_PROGRAM, argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent. The destructor
        // reports the 127 as a failed end.
        _exit(127);
    }
    if (log_file >= 0) close(log_file);
    close(in[0]);
    // While the parent held this write end, the reader would never see the end of the output.
    close(out[1]);
    input_ = in[1];
    reader_ = std::thread(&ClientProcess::read_lines, this, out[0]);
}

ClientProcess::~ClientProcess() {
    if (input_ >= 0) {
        command("quit");
        // End of input also ends the client's command loop, should "quit" not get through.
        close(input_);
        input_ = -1;
    }
    if (pid_ > 0) {
        // A client that does not end by itself is ended. One that ended is reaped by the poll, and
        // its pid may be another process's by now: it gets no signal.
        int status = 0;
        bool reaped = false;
        hang_guard::poll_until(
            [&] {
                // With WNOHANG, 0 means the client still runs.
                reaped = waitpid(pid_, &status, WNOHANG) != 0;
                return reaped;
            },
            std::chrono::seconds(10), std::chrono::milliseconds(50));
        if (reaped) {
            pid_ = -1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the SDK client ended "
                << (WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status))
                                      : "by signal " + std::to_string(WTERMSIG(status)))
                << ", its log:\n" << log_text(log_);
        } else {
            kill_now();
            ADD_FAILURE() << "the SDK client did not end after quit, its log:\n" << log_text(log_);
        }
    }
    // The join comes after the process has ended, since the reader blocks in read until then, and
    // before the members it uses are destroyed.
    if (reader_.joinable()) reader_.join();
}

void ClientProcess::kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // The destructor then neither waits for this process again nor checks its exit status.
    pid_ = -1;
}

bool ClientProcess::command(const std::string& line) {
    const std::string bytes = line + "\n";
    return input_ >= 0 && write(input_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void ClientProcess::read_lines(int fd) {
    std::string pending;
    char chunk[4096];
    for (ssize_t count; (count = read(fd, chunk, sizeof chunk)) > 0;) {
        pending.append(chunk, static_cast<std::size_t>(count));
        std::vector<std::string> complete;
        // A line may span reads: "login 2" then "00\nsess" gives "login 200" and leaves "sess"
        // pending.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            complete.push_back(pending.substr(0, end));
        {
            std::lock_guard lock(mutex_);
            lines_.insert(lines_.end(), complete.begin(), complete.end());
        }
        changed_.notify_all();
    }
    close(fd);
}

std::string ClientProcess::wait_line(const std::function<bool(const std::string&)>& match, std::size_t from,
                                     std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    std::string found;
    // The predicate runs with mutex_ held, so `match` must not call lines() or another waiting
    // method of this object. Each wake scans again from `from`.
    changed_.wait_for(lock, hang_guard::limit(limit), [&] {
        for (std::size_t i = from; i < lines_.size(); ++i)
            if (match(lines_[i])) {
                found = lines_[i];
                return true;
            }
        return false;
    });
    return found;
}

std::string ClientProcess::wait_prefix(const std::string& prefix, std::chrono::milliseconds limit) const {
    return wait_line([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, 0, limit);
}

bool ClientProcess::wait_count(const std::string& prefix, std::size_t count,
                               std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, hang_guard::limit(limit), [&] {
        std::size_t found = 0;
        // Counts all lines since the start, not just those that arrive during the wait.
        for (const std::string& line : lines_) found += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return found >= count;
    });
}

std::vector<std::string> ClientProcess::report(const std::string& command, const std::string& prefix) {
    // Taken before the command is written, so a quick answer is not missed and older lines do not
    // match: with 5 lines present, the search starts at index 5.
    const std::size_t before = lines().size();
    this->command(command);
    return words(wait_line([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, before));
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

std::vector<std::string> ClientProcess::lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, as the reader may append as soon as the lock is released.
    return lines_;
}

}  // namespace sdk_client_test

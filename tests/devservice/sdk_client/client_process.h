#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace sdk_client_test {

// devservice_sdk_client run as a process: commands written to its standard input, the lines of
// its standard output collected as they come, its standard error into a log file.
class ClientProcess {
public:
    ClientProcess(const std::vector<std::string>& arguments, const std::filesystem::path& log);
    // Asks the client to quit and fails the running test unless it then ends with status 0 (a
    // sanitizer's report ends it with another); one that does not end is killed, and fails too.
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    bool command(const std::string& line);
    // The first line from the `from`-th on that `match` accepts; empty after `limit`.
    std::string wait_line(const std::function<bool(const std::string&)>& match, std::size_t from = 0,
                          std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    std::string wait_prefix(const std::string& prefix,
                            std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Whether `count` lines that start with `prefix` came within `limit`.
    bool wait_count(const std::string& prefix, std::size_t count,
                    std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Runs `command`: the words of the first line after it that starts with `prefix` (none after
    // the time limit).
    std::vector<std::string> report(const std::string& command, const std::string& prefix);
    std::vector<std::string> lines() const;
    // SIGKILL, as a crash ends it.
    void kill_now();

private:
    void read_lines(int fd);

    std::filesystem::path log_;
    pid_t pid_ = -1;
    int input_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// The blank-separated words of a line.
std::vector<std::string> words(const std::string& line);

}  // namespace sdk_client_test

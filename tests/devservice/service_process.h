#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace loopback_test {

// mirvo-devservice run as a process: its standard output read up to "ready" (or its end), its
// standard error into a log file.
class ServiceProcess {
public:
    struct Options {
        std::vector<std::string> arguments;
        std::filesystem::path log;
        // Run as the unprivileged user "nobody" when the test runs as root, so that file
        // permissions hold for it.
        bool unprivileged = false;
    };
    explicit ServiceProcess(const Options& options);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // The output up to and with "ready\n", or all of it when the program ended before.
    const std::string& output() const { return output_; }
    bool ready() const { return output_.find("ready\n") != std::string::npos; }
    // The port printed as "<name> <port>"; 0 when none was.
    std::uint16_t port(const std::string& name) const;
    // SIGTERM, then the exit status (-1 when it did not exit normally within seconds).
    int stop();
    // SIGKILL, as a crash or a power cut ends it, and waits until it is gone.
    void kill_now();
    // The exit status of a program that ends by itself (-1 as above).
    int wait_exit();
    std::string log() const;
    // The running program's process id; -1 once it ended or was stopped.
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string output_;
    std::filesystem::path log_;
};

}  // namespace loopback_test

/*
 * Runs a Python FTP server as a child process for the lifetime of one object, with all its files
 * in a fresh temporary folder. The constructor starts the child and waits until it writes its port
 * to a file; the log readers then take what it wrote from the same folder. Failures are kept in
 * error_ rather than thrown.
 */
#include "peers/ftp_peer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "hang_guard.h"
#include "peers/run_tool.h"

namespace fs = std::filesystem;

namespace peers {
namespace {

constexpr auto start_poll = std::chrono::milliseconds(10);

// An empty TMPDIR counts as unset. mkdtemp writes the final name over the X's in pattern itself,
// and an empty result means failure.
std::string make_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qel-ftp-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// A file that cannot be opened reads as an empty string.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

ftp_peer::ftp_peer(ftp_faults faults) : folder_(make_folder()) {
    std::error_code error;
    if (folder_.empty() || !fs::create_directory(root_folder(), error)) {
        error_ = "cannot make the server's folder";
        return;
    }
    const std::string port_file = folder_ + "/port";
    std::vector<std::string> arguments = {"/usr/bin/python3",
                                          QEL_FTP_PEER_SCRIPT,
                                          "--root",
                                          root_folder(),
                                          "--user",
                                          user,
                                          "--password",
                                          password,
                                          "--port-file",
                                          port_file,
                                          "--log",
                                          folder_ + "/commands.log"};
    if (faults.cut_first_stor > 0) {
        arguments.insert(arguments.end(), {"--cut-first-stor", std::to_string(faults.cut_first_stor)});
    }
    if (faults.refuse_size) arguments.push_back("--refuse-size");
    if (!faults.refuse_names.empty())
        arguments.insert(arguments.end(), {"--refuse-names", faults.refuse_names});
    pid_ = start_tool(arguments, folder_ + "/output.log");
    if (pid_ <= 0) {
        error_ = "cannot start python3 (python3-pyftpdlib)";
        return;
    }
    // python3 and pyftpdlib load slowly on a busy machine: the start is guarded by the tests' floor.
    const bool settled = hang_guard::poll_until(
        [&] {
            // The file may still be absent or empty; a value such as 0 or 70000 is also passed
            // over, and the next poll reads again.
            std::ifstream in(port_file);
            unsigned port = 0;
            if (in >> port && port > 0 && port < 65536) {
                port_ = static_cast<uint16_t>(port);
                return true;
            }
            int status = 0;
            // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended.
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            // That waitpid has reaped the child, so the pid must not be signalled or waited for
            // again. Returning true just ends the polling; error_ marks the failure.
            pid_ = -1;
            error_ = "the FTP server ended at start: " + output();
            return true;
        },
        hang_guard::kFloor, start_poll);
    if (settled) return;
    error_ = "the FTP server did not start in time: " + output();
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

ftp_peer::~ftp_peer() {
    if (pid_ > 0) {
        // Waiting for the exit before removing the folder keeps the server from writing into it
        // during the removal.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string ftp_peer::base_url() const {
    return std::string("ftp://") + user + ":" + password + "@127.0.0.1:" + std::to_string(port_);
}

// Each call reads the log afresh, so the result covers what was logged up to then. A line "SIZE
// a\r" comes back as "SIZE a".
std::vector<std::string> ftp_peer::commands() const {
    std::vector<std::string> lines;
    std::istringstream in(read_all(folder_ + "/commands.log"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string ftp_peer::output() const {
    return read_all(folder_ + "/output.log");
}

}  // namespace peers

#include "peers/sipp_peer.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "hang_guard.h"
#include "peers/run_tool.h"
#include "peers/udp_ports.h"
#include "voip_registrar.h"

namespace peers {
namespace {

// The files of a run in its folder.
constexpr const char* run_files[] = {"/messages.log", "/errors.log", "/output.log"};

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

sipp_peer::sipp_peer(const std::string& scenario, const std::string& remote,
                     const std::vector<std::string>& extra, bool traced) {
    char folder[] = "/tmp/sipp-peer-XXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    // A port the caller gives (its own "-p", sipp taking the last) is the one sipp binds.
    uint16_t fixed = 0;
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == "-p") fixed = uint16_t(std::stoul(extra[i + 1]));
    // A port is free when picked (or when its earlier holder ended), yet another test's peer may
    // bind it before sipp does; sipp then ends at once, and is started again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = fixed != 0 ? fixed : devservice::free_udp_port();
        std::vector<std::string> arguments = {
            "sipp", "-sf", scenario, "-i", "127.0.0.1", "-p", std::to_string(port_), "-m", "1", "-nostdin"};
        if (traced)
            arguments.insert(arguments.end(), {"-trace_msg", "-message_file", folder_ + "/messages.log",
                                               "-trace_err", "-error_file", folder_ + "/errors.log"});
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        if (!remote.empty()) arguments.push_back(remote);
        for (const char* name : run_files) std::remove((folder_ + name).c_str());
        pid_ = start_tool(arguments, folder_ + "/output.log");
        // sipp binds its port before it reads anything; wait until it holds it (or ended).
        if (pid_ > 0)
            hang_guard::poll_until([&] { return holds_port() || wait_exit(std::chrono::milliseconds(0)) != -1; },
                                   hang_guard::kFloor, std::chrono::milliseconds(20));
        if (exit_code_ == -1 || output().find("Unable to bind main socket") == std::string::npos) break;
        exit_code_ = -1;
    }
}

bool sipp_peer::holds_port() const {
    const std::vector<uint16_t> ports = udp_ports_of(std::to_string(pid_));
    return std::find(ports.begin(), ports.end(), port_) != ports.end();
}

sipp_peer::~sipp_peer() {
    if (pid_ > 0 && exit_code_ == -1) {
        // Not SIGTERM: sipp's handler of it takes locks, and one that arrives while sipp holds
        // them leaves it waiting for ever (seen on a busy machine), and this wait with it.
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) {
        for (const char* name : run_files) std::remove((folder_ + name).c_str());
        rmdir(folder_.c_str());
    }
}

std::string sipp_peer::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

int sipp_peer::wait_exit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    if (exit_code_ != -1) return exit_code_;
    const auto ended = [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return true;
    };
    constexpr std::chrono::milliseconds poll_step(10);
    if (limit <= poll_step) return ended() ? exit_code_ : -1;
    return hang_guard::poll_until(ended, limit, poll_step) ? exit_code_ : -1;
}

std::string sipp_peer::trace() const {
    return read_file(folder_ + "/messages.log");
}

std::string sipp_peer::output() const {
    return read_file(folder_ + "/output.log") + read_file(folder_ + "/errors.log");
}

std::vector<std::string> sipp_peer::received(const std::string& start) const {
    // Each logged message follows a line "... message received [N] bytes :" and an empty line, and
    // ends before the next "----" separator.
    const std::string text = trace();
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = text.find("message received [", at)) != std::string::npos) {
        size_t begin = text.find("\n\n", at);
        if (begin == std::string::npos) break;
        begin += 2;
        const size_t end = text.find("\n-----", begin);
        const std::string message =
            text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (message.compare(0, start.size(), start) == 0) out.push_back(message);
        at = begin;
    }
    return out;
}

}  // namespace peers

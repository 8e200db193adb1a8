#include "reshelper/process_terminator.h"

#include <climits>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace reshelper {

namespace {

bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Read through /proc after the pidfd was opened; `still_the_same` confirms afterwards that the
// process read about is the one the pidfd holds.
bool allowed(std::uint32_t pid, const std::filesystem::path& installation) {
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat status {};
    if (::stat(proc.c_str(), &status) != 0 || status.st_uid != ::geteuid()) return false;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink(proc + "/exe", error);
    if (error) return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(program, error);
    return !error && inside(resolved, installation);
}

bool still_the_same(int pidfd) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, 0, nullptr, 0) == 0;
}

}  // namespace

process_target::process_target(std::uint32_t pid, const std::filesystem::path& installation) {
    if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0) return;
    if (allowed(pid, installation) && still_the_same(pidfd))
        pidfd_ = pidfd;
    else
        ::close(pidfd);
}

process_target::~process_target() {
    if (pidfd_ >= 0) ::close(pidfd_);
}

void process_target::terminate_pid() {
    if (pidfd_ >= 0) ::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
}

}  // namespace reshelper

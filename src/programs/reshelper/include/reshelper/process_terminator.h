#pragma once

#include <cstdint>
#include <filesystem>

namespace reshelper {

// A process reshelper may end, held by a pidfd from before the wait, so a process id reused
// meanwhile is never hit. Only a process of the same user whose program lies inside
// `installation` is taken.
class process_target {
public:
    // Nothing is held when the process is gone, not the user's own, or runs a program from
    // elsewhere.
    process_target(std::uint32_t pid, const std::filesystem::path& installation);
    ~process_target();
    process_target(const process_target&) = delete;
    process_target& operator=(const process_target&) = delete;

    bool held() const { return pidfd_ >= 0; }
    // SIGKILL through the pidfd. A signal cannot choose the exit status: the process ends
    // "killed by SIGKILL", not with code 1. The result is not reported.
    void terminate_pid();

private:
    int pidfd_ = -1;
};

}  // namespace reshelper

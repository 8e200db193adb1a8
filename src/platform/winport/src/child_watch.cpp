#include "winport/child_watch.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "winport/process.h"

namespace winport {
namespace {

using ended_action = std::function<void(int)>;

struct watched_child {
    pid_t pid;
    int pidfd;
    ended_action ended;
};

// Waits on the children's process descriptors and a wake descriptor, so that it can stop at once
// when the copy of the layer goes, whatever its children still do.
class child_watcher {
public:
    ~child_watcher() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        if (thread_.joinable()) thread_.join();
        for (const watched_child& child : watched_) close(child.pidfd);
        if (wake_fd_ >= 0) close(wake_fd_);
    }

    bool watch(pid_t pid, ended_action ended) {
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        if (pidfd < 0) return false;
        std::lock_guard lock(mutex_);
        if (!started_locked()) {
            close(pidfd);
            return false;
        }
        watched_.push_back({pid, pidfd, std::move(ended)});
        wake();
        return true;
    }

    std::uint64_t ended_count() const { return ended_count_.load(); }

    std::size_t watched_count() {
        std::lock_guard lock(mutex_);
        return watched_.size();
    }

private:
    bool started_locked() {
        if (thread_.joinable()) return true;
        wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_fd_ < 0) return false;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            close(wake_fd_);
            wake_fd_ = -1;
            return false;
        }
        return true;
    }

    void wake() const {
        if (wake_fd_ < 0) return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
    }

    void run() {
        std::vector<pollfd> waits;
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                waits.assign(1, pollfd{wake_fd_, POLLIN, 0});
                for (const watched_child& child : watched_) waits.push_back(pollfd{child.pidfd, POLLIN, 0});
            }
            if (poll(waits.data(), waits.size(), -1) < 0) continue;  // EINTR; the set is read again
            std::uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t read_bytes = read(wake_fd_, &wakes, sizeof wakes);
            for (auto& [ended, status] : take_ended(waits)) {
                if (ended) ended(status);
                ++ended_count_;
            }
        }
    }

    // The children whose descriptor reported their end, reaped and out of the watched list, with
    // their wait status.
    std::vector<std::pair<ended_action, int>> take_ended(const std::vector<pollfd>& waits) {
        std::vector<std::pair<ended_action, int>> ended;
        std::lock_guard lock(mutex_);
        for (std::size_t i = 1; i < waits.size(); ++i) {
            if (waits[i].revents == 0) continue;
            for (auto child = watched_.begin(); child != watched_.end(); ++child) {
                if (child->pidfd != waits[i].fd) continue;
                int status = 0;
                const pid_t reaped = waitpid(child->pid, &status, WNOHANG);
                if (reaped == 0) break;  // not ended after all
                close(child->pidfd);
                // Reaped by someone else: its end is known, its status is not.
                if (reaped == child->pid) ended.emplace_back(std::move(child->ended), status);
                else ended.emplace_back(ended_action(), 0);
                watched_.erase(child);
                break;
            }
        }
        return ended;
    }

    std::mutex mutex_;
    std::vector<watched_child> watched_;
    std::thread thread_;
    int wake_fd_ = -1;
    bool stopping_ = false;
    std::atomic<std::uint64_t> ended_count_{0};
};

child_watcher& watcher() {
    static child_watcher instance;
    return instance;
}

}  // namespace

bool watch_child(pid_t pid, std::function<void(int wait_status)> ended) {
    if (pid <= 0) return false;
    if (watcher().watch(pid, std::move(ended))) return true;
    reap_when_ended(pid);
    return false;
}

std::uint64_t watched_children_ended() {
    return watcher().ended_count();
}

std::size_t children_watched() {
    return watcher().watched_count();
}

}  // namespace winport

#include "winport/child_watch.h"

#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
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

    bool idle() {
        std::lock_guard lock(mutex_);
        if (running_) return false;
        // Ended after its last child: it only has to return, without the lock.
        if (thread_.joinable()) thread_.join();
        return true;
    }

private:
    // The thread runs while there are children to watch: a program that opened a file once keeps
    // no thread for it, and a test that forks alone finds none once its programs ended.
    bool started_locked() {
        if (running_) return true;
        if (thread_.joinable()) thread_.join();  // ended after its last child, as in idle()
        if (wake_fd_ < 0) wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_fd_ < 0) return false;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        running_ = true;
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
                if (stopping_ || watched_.empty()) {
                    running_ = false;
                    return;
                }
                waits.assign(1, pollfd{wake_fd_, POLLIN, 0});
                for (const watched_child& child : watched_) waits.push_back(pollfd{child.pidfd, POLLIN, 0});
            }
            if (poll(waits.data(), waits.size(), -1) < 0) continue;  // EINTR; the set is read again
            std::uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t read_bytes = read(wake_fd_, &wakes, sizeof wakes);
            for (auto& [ended, status] : take_ended(waits))
                if (ended) ended(status);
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
                if (reaped == child->pid)
                    ended.emplace_back(std::move(child->ended), status);
                else
                    ended.emplace_back(ended_action(), 0);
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
    bool running_ = false;
    bool stopping_ = false;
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

bool watcher_idle() {
    return watcher().idle();
}

}  // namespace winport

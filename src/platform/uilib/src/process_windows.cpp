/*
 * Exchanges WM_COPYDATA with windows of other processes and answers window queries across local
 * and remote windows. PublishWindow gives a local window a channel alias; a message for that alias
 * is queued, run on the UI thread by drain, and its result handed back to the channel thread
 * blocked in deliver. A UI thread that is itself waiting for a remote answer drains the same
 * queue, so two processes sending to each other need not wait each other out.
 * FinishIncomingMessages closes the queue for good.
 */
#include "uilib/process_windows.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/eventfd.h>
#include <unistd.h>

#include "process_windows_internal.h"
#include "ui_thread.h"
#include "window_access.h"
#include "window_registry.h"
#include "winport/window_channel.h"

namespace UiLib {
namespace {

// A message from another process waiting for the UI thread.
struct Incoming {
    HWND target = nullptr;
    winport::ChannelMessage message;
    // Guards done and result only; the queue has its own mutex, so waiting for one job does not
    // block the others.
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    LRESULT result = 0;
};

// Messages from other processes run from the UI loop, and also while the UI thread itself waits
// for another process (the wake descriptor tells it).
class IncomingQueue {
public:
    // Non-blocking because drain also reads when the count is zero, as after an earlier drain took
    // everything; a blocking read would hang the UI thread there.
    IncomingQueue() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    int wake_fd() const { return wake_fd_; }

    LRESULT deliver(HWND target, const winport::ChannelMessage& message) {
        // Shared with drain: after a timeout this thread leaves while the UI thread may still be
        // using the job and its bytes.
        auto job = std::make_shared<Incoming>();
        job->target = target;
        job->message = message;
        {
            std::lock_guard lock(mutex_);
            // Tested under the lock that close() takes to empty the queue, so a job is either
            // refused here or released there, never left behind.
            if (closed_) return 0;
            jobs_.push_back(job);
        }
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wake_fd_, &one, sizeof one);
        // The descriptor reaches a UI thread waiting inside a send, the posted call reaches its
        // loop. Whichever comes second finds the queue empty and returns.
        if (!detail::post_to_ui([this] { drain(); })) return 0;
        std::unique_lock lock(job->mutex);
        // The predicate also catches a job finished before the wait began. On a timeout result is
        // still 0, which becomes the answer.
        job->done_signal.wait_for(lock, winport::kChannelTimeout, [&] { return job->done; });
        return job->result;
    }

    // UI thread.
    void drain() {
        uint64_t count = 0;
        // Reading resets the counter. It comes before the jobs are taken, so a write made later
        // signals the descriptor again.
        [[maybe_unused]] ssize_t read_bytes = ::read(wake_fd_, &count, sizeof count);
        for (;;) {
            std::shared_ptr<Incoming> job;
            {
                // Held only to take one job: the window's handler runs unlocked, so it may itself
                // send and drain again, and channel threads can keep queueing.
                std::lock_guard lock(mutex_);
                if (jobs_.empty()) return;
                job = jobs_.front();
                jobs_.pop_front();
            }
            COPYDATASTRUCT data;
            data.dwData = static_cast<UINT_PTR>(job->message.tag);
            data.cbData = static_cast<DWORD>(job->message.bytes.size());
            // Points into the job's own buffer, which lives only as long as the job; a handler
            // must copy what it wants to keep.
            data.lpData = job->message.bytes.empty() ? nullptr : job->message.bytes.data();
            const LRESULT result =
                WindowAccess::deliver(job->target, WM_COPYDATA, static_cast<WPARAM>(job->message.sender),
                                      reinterpret_cast<LPARAM>(&data));
            std::lock_guard lock(job->mutex);
            job->result = result;
            job->done = true;
            job->done_signal.notify_all();
        }
    }

    // Answers 0 to every message still waiting and to those that come later: the UI loop that
    // would run them has ended.
    void close() {
        std::deque<std::shared_ptr<Incoming>> left;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            left.swap(jobs_);
        }
        for (const auto& job : left) {
            std::lock_guard lock(job->mutex);
            // The result keeps its initial 0, and done ends the wait at once instead of at the
            // timeout.
            job->done = true;
            job->done_signal.notify_all();
        }
    }

private:
    int wake_fd_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<Incoming>> jobs_;
    bool closed_ = false;
};

IncomingQueue& incoming() {
    static auto* queue = new IncomingQueue;  // the channel threads may outlive static destruction
    return *queue;
}

uint32_t handle_number(HWND hWnd) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hWnd));
}

bool is_channel_handle(HWND hWnd) {
    const auto value = reinterpret_cast<uintptr_t>(hWnd);
    // The range test comes first because a 64-bit pointer could have the same bit set by chance.
    return value <= 0xFFFFFFFFu && (value & winport::kChannelHandleBit) != 0;
}

// Another process's addressable window behind a handle.
std::optional<winport::ChannelEndpoint> remote_endpoint(HWND hWnd) {
    // A handle known in this process is never looked up among the remote endpoints.
    if (!is_channel_handle(hWnd) || detail::find_window(hWnd)) return std::nullopt;
    for (const auto& endpoint : winport::list_channel_endpoints()) {
        if (endpoint.handle == handle_number(hWnd) && endpoint.pid != ::getpid()) return endpoint;
    }
    return std::nullopt;
}

}  // namespace

namespace detail {

void withdraw_window(HWND hWnd) {
    if (HWND alias = alias_of(hWnd)) winport::close_channel_endpoint(handle_number(alias));
}

std::vector<HWND> remote_windows_of_class(const std::wstring& className) {
    std::vector<HWND> result;
    for (const auto& endpoint : winport::list_channel_endpoints()) {
        if (endpoint.pid != ::getpid() && (className.empty() || endpoint.class_name == className)) {
            result.push_back(reinterpret_cast<HWND>(static_cast<uintptr_t>(endpoint.handle)));
        }
    }
    return result;
}

LRESULT send_remote_copydata(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A null lpData passes only with a zero cbData, where the copy below is an empty range.
    if (!data || !is_channel_handle(hWnd) || (data->cbData > 0 && !data->lpData)) return 0;
    winport::ChannelMessage message;
    // The receiver gets the sender's published alias if there is one, otherwise the local handle
    // cut to 32 bits.
    message.sender = handle_number(GetPublishedHandle(reinterpret_cast<HWND>(wParam)));
    message.tag = data->dwData;
    const auto* bytes = static_cast<const unsigned char*>(data->lpData);
    message.bytes.assign(bytes, bytes + data->cbData);
    winport::ChannelWait wait;
    // Only the UI thread may run window handlers, so other threads wait without draining.
    if (on_ui_thread()) {
        wait.wake_fd = incoming().wake_fd();
        wait.on_wake = [] { incoming().drain(); };
    }
    // A failed send and a handler that answered 0 look the same to the caller.
    return static_cast<LRESULT>(
        winport::send_channel_message(handle_number(hWnd), message, wait).value_or(0));
}

}  // namespace detail

bool PublishWindow(HWND hWnd) {
    CWindowWnd* window = detail::find_window(hWnd);
    if (!window) return false;
    // Publishing twice keeps the first alias.
    if (detail::alias_of(hWnd)) return true;
    const auto handle = winport::allocate_channel_handle();
    if (!handle) return false;
    const HWND alias = reinterpret_cast<HWND>(static_cast<uintptr_t>(*handle));
    // Registered before the endpoint opens, since a message may arrive for the alias as soon as it
    // is open; taken back if opening fails.
    if (!detail::add_alias(hWnd, alias)) return false;
    const bool opened = winport::open_channel_endpoint(
        detail::window_class(hWnd), *handle,
        [alias](const winport::ChannelMessage& message) { return incoming().deliver(alias, message); });
    if (!opened) detail::remove_alias(alias);
    return opened;
}

bool FinishIncomingMessages(std::chrono::milliseconds limit) {
    // Closing first frees the channel threads blocked in deliver, so the wait below is not spent
    // on jobs nobody will run.
    incoming().close();
    return winport::wait_for_channel_answers(limit);
}

HWND GetPublishedHandle(HWND hWnd) {
    HWND alias = detail::alias_of(hWnd);
    return alias ? alias : hWnd;
}

std::vector<HWND> EnumWindows() {
    std::vector<HWND> result = detail::windows_of_class(L"");
    for (HWND remote : detail::remote_windows_of_class(L"")) result.push_back(remote);
    return result;
}

int GetClassName(HWND hWnd, TCHAR* buffer, int size) {
    std::wstring name = detail::window_class(hWnd);
    if (name.empty()) {
        if (const auto endpoint = remote_endpoint(hWnd)) name = endpoint->class_name;
    }
    if (name.empty() || !buffer || size <= 0) return 0;
    // One place is kept for the terminator: "Button" with size 4 gives "But" and returns 3.
    const std::size_t count = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
    std::wmemcpy(buffer, name.data(), count);
    buffer[count] = L'\0';
    return static_cast<int>(count);
}

DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* processId) {
    pid_t pid = 0;
    if (detail::find_window(hWnd)) {
        pid = ::getpid();
    } else if (const auto endpoint = remote_endpoint(hWnd)) {
        pid = endpoint->pid;
    }
    if (pid == 0) return 0;
    // Left unwritten when the window is unknown; the return value is the process id too.
    if (processId) *processId = static_cast<DWORD>(pid);
    return static_cast<DWORD>(pid);
}

}  // namespace UiLib

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The channel between processes of one user that stands in for messages sent to another
// program's window. A window that other processes may address is an endpoint: a Unix socket in
// the user's private runtime folder ($XDG_RUNTIME_DIR/mirvo/windows, else
// ${TMPDIR:-/tmp}/mirvo-<uid>/windows, mode 0700), named by its class, its process id and a
// 32-bit handle that is unique among the user's endpoints. A message is a tag, the sender's
// handle and bytes; the sender waits until the receiver ran it and gets its 64-bit answer.
// The receiver drops peers of another user (SO_PEERCRED) without reading them.
namespace winport {

struct ChannelEndpoint {
    std::wstring class_name;
    pid_t pid = 0;
    uint32_t handle = 0;
};

struct ChannelMessage {
    uint32_t sender = 0;
    uint64_t tag = 0;
    std::vector<unsigned char> bytes;
};

// The largest message a receiver reads; a longer one is dropped unread.
inline constexpr uint32_t kChannelMaxBytes = 1u << 20;
inline constexpr std::chrono::milliseconds kChannelTimeout{5000};

// Handles carry bit 30, so they never meet the small numbers a process gives its own windows.
inline constexpr uint32_t kChannelHandleBit = 0x40000000u;

// A new handle from the user's counter (kept under an flock); nothing when the runtime folder
// cannot be used.
std::optional<uint32_t> allocate_channel_handle();

// Runs on the channel's own thread for every message to the endpoint; its result goes back to
// the sender.
using ChannelReceiver = std::function<int64_t(const ChannelMessage&)>;

// Opens the endpoint; false when the folder, the name (class names up to 64 bytes once escaped)
// or the socket cannot be made. The receiver is not called after `close_channel_endpoint`
// returned.
bool open_channel_endpoint(const std::wstring& class_name, uint32_t handle, ChannelReceiver receiver);
void close_channel_endpoint(uint32_t handle);

// Waits until every message this process's endpoints accepted has had its answer written (or
// was dropped), at most `limit`: a process that leaves on a message still answers it. True when
// none is left.
bool wait_for_channel_answers(std::chrono::milliseconds limit);

// The endpoints of processes that are still running, oldest handle first; files left by
// processes that ended are removed.
std::vector<ChannelEndpoint> list_channel_endpoints();

// While a sender waits for the answer, `wake_fd` becoming readable calls `on_wake` (the UI
// thread uses it to run messages sent to its own windows meanwhile). Both optional.
struct ChannelWait {
    int wake_fd = -1;
    std::function<void()> on_wake;
    std::chrono::milliseconds timeout = kChannelTimeout;
};

// Delivers the message to the endpoint `handle` and returns the receiver's answer; nothing when
// there is no such endpoint, its peer is another user, or no answer came within the time-out.
std::optional<int64_t> send_channel_message(uint32_t handle, const ChannelMessage& message,
                                            const ChannelWait& wait = {});

}  // namespace winport

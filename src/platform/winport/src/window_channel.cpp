/*
 * Passes messages between processes of one user over Unix stream sockets, with a folder of socket
 * files as the directory of who listens. A process takes a handle number and opens an endpoint
 * under it, whose detached thread then serves one message after another. A sender finds the socket
 * file by its handle, writes a 20-byte header and the body, and waits for an 8-byte answer holding
 * the receiver's result. Open endpoints sit in a map under a mutex, and a process-wide count of
 * unanswered messages lets a caller wait for them to finish.
 */
#include "winport/window_channel.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "file_io.h"
#include "text.h"
#include "user_dirs.h"
#include "winport/utf8.h"

namespace winport {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kMagic = 0x3143574Du;  // "MWC1"
// Magic at 0, sender at 4, tag at 8 (eight bytes), body size at 16; serve_peer and
// send_channel_message have to agree on these offsets.
constexpr std::size_t kHeaderBytes = 20;
constexpr std::size_t kMaxClassBytes = 64;

std::optional<std::filesystem::path> channel_folder() {
    return detail::app_runtime_folder("windows");
}

// "<escaped class>.<pid>.<handle in hex>": the class is escaped, so the last two dots split.
std::string endpoint_file_name(const std::wstring& class_name, pid_t pid, uint32_t handle) {
    char tail[40];
    std::snprintf(tail, sizeof tail, ".%d.%08x", static_cast<int>(pid), handle);
    return detail::percent_escape(
               detail::to_utf8(class_name),
               [](unsigned char byte, std::size_t) { return detail::is_name_byte(byte); }) +
           tail;
}

// An endpoint is bound under this name with a leading '.' (never the start of an escaped class)
// and renamed into place once it listens: a listed endpoint always accepts.
constexpr char kUnreadyMark = '.';

// Reads the name from its end: "a.4321.80000001" splits at the dots at 6 and 1 into class "a", pid
// 4321 and handle 0x80000001. Any other file in the folder that does not fit the pattern gives
// nullopt.
std::optional<ChannelEndpoint> parse_endpoint_file(const std::string& name) {
    const auto second = name.rfind('.');
    if (second == std::string::npos || second == 0) return std::nullopt;
    const auto first = name.rfind('.', second - 1);
    if (first == std::string::npos || first == 0) return std::nullopt;
    const std::string pid_text = name.substr(first + 1, second - first - 1);
    const std::string handle_text = name.substr(second + 1);
    // These checks keep the conversions below from throwing: at most nine decimal digits fit a
    // pid, and eight hex digits fit 32 bits.
    if (pid_text.empty() || handle_text.size() != 8 ||
        !std::all_of(pid_text.begin(), pid_text.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        !std::all_of(handle_text.begin(), handle_text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) ||
        pid_text.size() > 9) {
        return std::nullopt;
    }
    ChannelEndpoint endpoint;
    endpoint.class_name = detail::from_utf8(detail::percent_unescape(name.substr(0, first)));
    endpoint.pid = static_cast<pid_t>(std::stol(pid_text));
    endpoint.handle = static_cast<uint32_t>(std::stoul(handle_text, nullptr, 16));
    return endpoint;
}

// Signal 0 only probes. EPERM still means that the process exists, and a pid of 0 is refused
// because kill would take it for the caller's own process group.
bool process_alive(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

bool make_address(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string text = path.string();
    // The path needs room for its NUL as well; one that is too long is refused, since a shortened
    // one would name a different file.
    if (text.size() >= sizeof address.sun_path) return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Asks the kernel for the other end's credentials rather than the peer itself. Both sides call it:
// the endpoint before it reads, the sender before it writes.
bool peer_is_this_user(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

// Rounds down to whole milliseconds and never goes negative, as poll takes a negative timeout for
// "wait forever".
int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits for `fd` to be ready for `events` until the deadline, running `wait.on_wake` whenever the
// wake descriptor fires meanwhile.
bool wait_ready(int fd, short events, Clock::time_point deadline, const ChannelWait* wait) {
    for (;;) {
        // Worked out anew in each round, so interrupted polls and wake-ups do not extend the
        // deadline.
        const int left = remaining_ms(deadline);
        if (left == 0) return false;
        pollfd fds[2] = {{fd, events, 0}, {wait ? wait->wake_fd : -1, POLLIN, 0}};
        const int count = ::poll(fds, wait && wait->wake_fd >= 0 ? 2 : 1, left);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        // A hang-up that comes together with the wanted event still counts as ready, so bytes sent
        // before the peer closed can be read; a hang-up or error alone is a failure.
        if (fds[0].revents & (events | POLLHUP | POLLERR)) return (fds[0].revents & events) != 0;
        // poll reports the wake descriptor for as long as it stays readable, so on_wake has to
        // drain it, or this loop spins until the deadline.
        if (wait && wait->wake_fd >= 0 && (fds[1].revents & POLLIN) && wait->on_wake) wait->on_wake();
    }
}

// Tries to send first and polls only when the socket is full, so the deadline counts only when
// there is something to wait for. A size of 0 succeeds without touching `data`, which is how an
// empty message body passes.
bool write_all(int fd, const unsigned char* data, std::size_t size, Clock::time_point deadline,
               const ChannelWait* wait) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t done = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done > 0) {
            data += done;
            size -= static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd, POLLOUT, deadline, wait))
            continue;
        return false;
    }
    return true;
}

// The counterpart of write_all. recv returning 0 means that the peer closed before all bytes came,
// and that fails too: a partial read is never reported as success.
bool read_all(int fd, unsigned char* data, std::size_t size, Clock::time_point deadline,
              const ChannelWait* wait) {
    while (size > 0) {
        const ssize_t done = ::recv(fd, data, size, MSG_DONTWAIT);
        if (done > 0) {
            data += done;
            size -= static_cast<std::size_t>(done);
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd, POLLIN, deadline, wait))
            continue;
        return false;
    }
    return true;
}

// The lowest byte goes first whatever the machine's byte order: kMagic is stored as 4D 57 43 31,
// which reads "MWC1". get32 and get64 start at the highest byte to undo this.
void put32(unsigned char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}
void put64(unsigned char* out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}
uint32_t get32(const unsigned char* in) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}
uint64_t get64(const unsigned char* in) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

// Owns one descriptor and closes it on every way out of a scope; -1 stands for none. Copying is
// off because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads one message from an accepted peer, runs the receiver and answers; a peer of another
// user, a bad header or a message too long is dropped without an answer.
void serve_peer(int fd, const ChannelReceiver& receiver) {
    if (!peer_is_this_user(fd)) return;
    // One deadline covers the header and the whole body, so a peer that trickles its bytes cannot
    // hold the endpoint's thread for longer.
    const auto deadline = Clock::now() + kChannelTimeout;
    unsigned char header[kHeaderBytes];
    if (!read_all(fd, header, sizeof header, deadline, nullptr) || get32(header) != kMagic) return;
    const uint32_t size = get32(header + 16);
    if (size > kChannelMaxBytes) return;
    ChannelMessage message;
    message.sender = get32(header + 4);
    message.tag = get64(header + 8);
    // Read in pieces: the announced size alone never decides how much memory is taken.
    unsigned char chunk[4096];
    for (uint32_t left = size; left > 0;) {
        const std::size_t part = std::min<std::size_t>(left, sizeof chunk);
        if (!read_all(fd, chunk, part, deadline, nullptr)) return;
        message.bytes.insert(message.bytes.end(), chunk, chunk + part);
        left -= static_cast<uint32_t>(part);
    }
    unsigned char answer[8];
    put64(answer, static_cast<uint64_t>(receiver(message)));
    // The answer gets a fresh deadline, as the receiver may have used up the first one. A failed
    // write is ignored: the sender then sees the connection close without an answer.
    write_all(fd, answer, sizeof answer, Clock::now() + kChannelTimeout, nullptr);
}

// Shared by the map and the endpoint's thread. The descriptors close only when the last of them
// lets go, so the thread never polls a number that has been closed and perhaps reused.
struct Endpoint {
    int listen_fd = -1;
    int stop_fd = -1;
    std::filesystem::path path;
    ChannelReceiver receiver;

    ~Endpoint() {
        if (listen_fd >= 0) ::close(listen_fd);
        if (stop_fd >= 0) ::close(stop_fd);
    }
};

// The messages accepted and not yet answered, over all endpoints of the process.
class Answers {
public:
    void begin() {
        std::lock_guard lock(mutex_);
        ++open_;
    }
    void end() {
        std::lock_guard lock(mutex_);
        --open_;
        if (open_ == 0) done_.notify_all();
    }
    // True once no message is open, at once if there is none; false if some are still open when
    // the limit runs out.
    bool wait(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, limit, [this] { return open_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    int open_ = 0;
};

Answers& answers() {
    static auto* open = new Answers;  // the detached endpoint threads may outlive static destruction
    return *open;
}

// Body of an endpoint's thread. Messages are served here one at a time, so one endpoint's receiver
// never runs twice at once, while the receivers of different endpoints may run in parallel.
void run_endpoint(std::shared_ptr<Endpoint> endpoint) {
    for (;;) {
        pollfd fds[2] = {{endpoint->listen_fd, POLLIN, 0}, {endpoint->stop_fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the listening socket: once the stop is signalled, no waiting connection
        // is taken any more.
        if (fds[1].revents) return;
        if (fds[0].revents & POLLIN) {
            // Counted before the accept, so there is no moment at which a connection has been
            // taken but a waiter still sees zero. The inner block closes the peer before the count
            // drops.
            answers().begin();
            {
                Fd peer(::accept4(endpoint->listen_fd, nullptr, nullptr, SOCK_CLOEXEC));
                if (peer.get() >= 0) serve_peer(peer.get(), endpoint->receiver);
            }
            answers().end();
        }
    }
}

// Guards g_endpoints, which holds this process's open endpoints by handle.
std::mutex g_mutex;
std::map<uint32_t, std::shared_ptr<Endpoint>> g_endpoints;

}  // namespace

std::optional<uint32_t> allocate_channel_handle() {
    const auto folder = channel_folder();
    if (!folder) return std::nullopt;
    // Makes reading, raising and writing back the counter one step across processes; without it
    // two of them could be given the same handle.
    detail::FileLock lock(*folder / "handles.lock", true);
    if (!lock.locked()) return std::nullopt;
    // Rewritten in place under the lock, which every reader and writer takes: replacing the file
    // freed the old one's block at every published window, and a file system that discards freed
    // blocks made the login window wait for the disk (3 ms here). Not flushed either: the folder
    // lives as long as the session, and a counter lost or cut short only restarts the numbering.
    const int fd = ::open((*folder / "handles").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    unsigned char bytes[4];
    uint32_t last = 0;
    // A new or short file leaves `last` at 0, and the first handle is then the handle bit with 1
    // below it.
    if (::pread(fd, bytes, 4, 0) == 4) last = get32(bytes);
    // The bit is set in every handle. When the count below it runs out, only the bare bit is left,
    // and the next line moves on to 1, so the bare bit is never given out.
    uint32_t next = ((last + 1) & ~kChannelHandleBit) | kChannelHandleBit;
    if (next == kChannelHandleBit) next |= 1;
    put32(bytes, next);
    const bool written = ::pwrite(fd, bytes, 4, 0) == 4;
    ::close(fd);
    if (!written) return std::nullopt;
    return next;
}

bool open_channel_endpoint(const std::wstring& class_name, uint32_t handle, ChannelReceiver receiver) {
    const auto folder = channel_folder();
    if (!folder || class_name.empty() || !receiver) return false;
    const std::string name = endpoint_file_name(class_name, ::getpid(), handle);
    // The limit is on the whole name. The tail takes ten characters plus the digits of the pid:
    // with pid 4321 that is 14, which leaves 70 of the 84 for the escaped class.
    if (name.size() > kMaxClassBytes + 20) return false;
    auto endpoint = std::make_shared<Endpoint>();
    endpoint->path = *folder / name;
    endpoint->receiver = std::move(receiver);
    const std::filesystem::path unready = *folder / (kUnreadyMark + name);
    sockaddr_un address;
    // Checked with the longer, dotted name, so the final path fits as well.
    if (!make_address(unready, address)) return false;
    endpoint->listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    endpoint->stop_fd = ::eventfd(0, EFD_CLOEXEC);
    if (endpoint->listen_fd < 0 || endpoint->stop_fd < 0) return false;
    ::unlink(address.sun_path);
    // A sender that met the file before the socket listens would be refused at once and its
    // message lost (a starting copy's hand-off with it): the listed name comes once it accepts.
    if (::bind(endpoint->listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(endpoint->listen_fd, 16) != 0) {
        ::unlink(address.sun_path);
        return false;
    }
    {
        std::lock_guard lock(g_mutex);
        // A handle that is already open in this process is refused here, before the rename, so the
        // second endpoint never becomes visible to senders.
        if (!g_endpoints.emplace(handle, endpoint).second) {
            ::unlink(address.sun_path);
            return false;
        }
    }
    if (::rename(unready.c_str(), endpoint->path.c_str()) != 0) {
        ::unlink(address.sun_path);
        std::lock_guard lock(g_mutex);
        g_endpoints.erase(handle);
        return false;
    }
    // The thread keeps its endpoint alive; closing only signals it, so a window that closes its
    // endpoint while a message to it runs never waits for itself.
    std::thread(run_endpoint, endpoint).detach();
    return true;
}

// Does nothing for a handle that is not open. A message already being served goes on, so the
// receiver may still be running after this returns; what it uses has to outlive it.
void close_channel_endpoint(uint32_t handle) {
    std::shared_ptr<Endpoint> endpoint;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_endpoints.find(handle);
        if (it == g_endpoints.end()) return;
        // Taken out under the lock, with a reference kept, so the file and the stop signal are
        // dealt with after the lock is released.
        endpoint = it->second;
        g_endpoints.erase(it);
    }
    ::unlink(endpoint->path.c_str());
    const uint64_t one = 1;
    // Makes the eventfd readable, which wakes the thread's poll. It stays readable, as nobody
    // reads it, so a thread busy with a message finds the signal afterwards.
    [[maybe_unused]] ssize_t written = ::write(endpoint->stop_fd, &one, sizeof one);
}

bool wait_for_channel_answers(std::chrono::milliseconds limit) {
    return answers().wait(limit);
}

// Also tidies the folder: socket files whose process is gone are removed on the way. A folder that
// cannot be read gives an empty list.
std::vector<ChannelEndpoint> list_channel_endpoints() {
    std::vector<ChannelEndpoint> result;
    const auto folder = channel_folder();
    if (!folder) return result;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        if (!entry.is_socket(error)) continue;
        const std::string name = entry.path().filename().string();
        const bool unready = !name.empty() && name.front() == kUnreadyMark;
        // Unready names are parsed without their mark, so those left by a dead process are removed
        // too; those of a living one are kept but not listed.
        const auto endpoint = parse_endpoint_file(unready ? name.substr(1) : name);
        if (!endpoint) continue;
        if (!process_alive(endpoint->pid)) {
            std::filesystem::remove(entry.path(), error);
            continue;
        }
        if (!unready) result.push_back(*endpoint);
    }
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.handle < b.handle; });
    return result;
}

// Sends one message and waits for its answer. nullopt does not prove that the message went unseen:
// the receiver may have run and its answer come too late.
std::optional<int64_t> send_channel_message(uint32_t handle, const ChannelMessage& message,
                                            const ChannelWait& wait) {
    if (message.bytes.size() > kChannelMaxBytes) return std::nullopt;
    const auto folder = channel_folder();
    if (!folder) return std::nullopt;
    std::optional<ChannelEndpoint> target;
    for (const auto& endpoint : list_channel_endpoints()) {
        if (endpoint.handle == handle) target = endpoint;
    }
    if (!target) return std::nullopt;
    sockaddr_un address;
    if (!make_address(*folder / endpoint_file_name(target->class_name, target->pid, handle), address)) {
        return std::nullopt;
    }
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0 || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !peer_is_this_user(fd.get())) {
        return std::nullopt;
    }
    // One deadline for header, body and answer, so the receiver's own running time counts against
    // wait.timeout. on_wake can run in each of these waits, on the calling thread.
    const auto deadline = Clock::now() + wait.timeout;
    unsigned char header[kHeaderBytes];
    put32(header, kMagic);
    put32(header + 4, message.sender);
    put64(header + 8, message.tag);
    put32(header + 16, static_cast<uint32_t>(message.bytes.size()));
    unsigned char answer[8];
    if (!write_all(fd.get(), header, sizeof header, deadline, &wait) ||
        !write_all(fd.get(), message.bytes.data(), message.bytes.size(), deadline, &wait) ||
        !read_all(fd.get(), answer, sizeof answer, deadline, &wait)) {
        return std::nullopt;
    }
    // The result travels as its 64-bit pattern, so a negative value comes back unchanged.
    return static_cast<int64_t>(get64(answer));
}

}  // namespace winport

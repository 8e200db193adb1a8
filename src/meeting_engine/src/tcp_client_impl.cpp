/*
 * Implements a TCP connection with one thread that connects and sends and a second that receives.
 * Callers append to one of two buffers under mutex_; the send thread swaps them and sends the full
 * one without the lock, so callers do not wait for the network. running_ ends both threads,
 * whichever side notices the end first. Callbacks come on these threads: on_connect first, then
 * on_data and on_idle, and on_closed last, after a successful connect only. create_tcp_client and
 * then start_tcp_client must be called in that order.
 */
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <winport/clock.h>
#include <winport/event.h>

#include "meeting_engine/conf_codes.h"
#include "meeting_engine/tcp_client.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

constexpr auto kConnectLimit = 9s;  // of the injectable clock
constexpr auto kPollSlice = 9ms;    // real time between looks at the run flag and the clock
constexpr std::size_t kFirstCapacity = 10240;
constexpr std::size_t kReceiveChunk = 10240;
constexpr int kReceiveBuffer = 32768;

// One send buffer; grows by the engine's rule, and drops an append it cannot store.
class send_buffer {
public:
    bool append(const void* data, std::size_t length) {
        if (length_ + length > capacity_) {
            // Adds the old capacity to the need and rounds up to 4096, so growth is roughly
            // doubling. With 10000 of 10240 bytes used, 500 more give 20740, rounded to 24576.
            const std::size_t capacity = (length_ + length + capacity_ + 4095) / 4096 * 4096;
            auto* grown = new (std::nothrow) std::uint8_t[capacity];
            if (!grown) return false;
            if (length_ != 0) std::memcpy(grown, data_.get(), length_);
            data_.reset(grown);
            capacity_ = capacity;
        }
        std::memcpy(data_.get() + length_, data, length);
        length_ += length;
        return true;
    }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t length() const { return length_; }
    // Keeps the memory, so a buffer that has grown is reused without a new allocation.
    void clear() { length_ = 0; }

private:
    std::unique_ptr<std::uint8_t[]> data_{new std::uint8_t[kFirstCapacity]};
    std::size_t capacity_ = kFirstCapacity;
    std::size_t length_ = 0;
};

class tcp_client_impl final : public tcp_client {
public:
    tcp_client_impl(const sockaddr_in& server, callback& events) : server_(server), events_(events) {}

    // Stops without a limit on the wait: the socket is shut down (which ends a blocked receive or
    // send), the sender woken, and both threads joined, so no callback outlives the client.
    ~tcp_client_impl() override {
        running_ = false;
        if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
        wake_.set();
        if (send_thread_.joinable()) send_thread_.join();
        // Closed only after the join; otherwise a thread could still use a descriptor number that
        // the system has given to something else.
        if (socket_ >= 0) ::close(socket_);
    }

    // The socket is made here, before the thread, so that the destructor may shut it down whatever
    // the thread is doing.
    void start() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        socket_errno_ = socket_ < 0 ? errno : 0;
        send_thread_ = std::thread(&tcp_client_impl::send_thread, this);
    }

    // Null data or zero length queues nothing and just wakes the sender. The mutex is not
    // recursive, so this must not be called between lock and unlock; append is meant for that.
    std::uint32_t send(const void* data, std::uint32_t length) override {
        if (!running_) return 0;
        if (data != nullptr && length != 0) {
            std::lock_guard hold(mutex_);
            append(data, length);
        }
        if (sender_waits_ || data == nullptr || length == 0) wake_.set();
        return length;
    }

    std::uint32_t queued_bytes() override { return queued_; }
    int is_running() override { return running_ ? 1 : 0; }
    void lock() override { mutex_.lock(); }
    void unlock() override {
        mutex_.unlock();
        if (sender_waits_) wake_.set();
    }
    // Expects mutex_ to be held. Several appends between lock and unlock stay together, since the
    // sender cannot swap the buffers in between.
    void append(const void* data, std::uint32_t length) override {
        send_buffer& filling = buffers_[filling_];
        if (data != nullptr && filling.append(data, length))
            queued_ = static_cast<std::uint32_t>(filling.length());
    }

private:
    // 0 when connected, else the socket error; -1 when the client stopped meanwhile.
    int connect_socket() {
        if (socket_ < 0) return socket_error_of(socket_errno_);
        // The socket does not block yet, so this normally returns at once with EINPROGRESS, and
        // the loop below waits in short slices that notice a stop.
        if (::connect(socket_, reinterpret_cast<const sockaddr*>(&server_), sizeof server_) == 0 ||
            errno == EISCONN)
            return blocking();
        if (errno != EINPROGRESS && errno != EALREADY && errno != EWOULDBLOCK) return socket_error_of(errno);
        const auto started = winport::clock().steady_now();
        while (running_) {
            if (winport::clock().steady_now() - started >= kConnectLimit) return SOCK_ERR_TIMED_OUT;
            pollfd writable{socket_, POLLOUT, 0};
            const int ready = ::poll(&writable, 1, static_cast<int>(kPollSlice.count()));
            if (ready < 0 && errno != EINTR) return socket_error_of(errno);
            if (ready <= 0) continue;
            // A socket also becomes writable when its connect fails, so the outcome has to be read
            // from SO_ERROR.
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                return socket_error_of(errno);
            return error == 0 ? blocking() : socket_error_of(error);
        }
        return -1;
    }

    // Both threads rely on blocking calls once connected. Returns 0, so that callers can return it
    // as success.
    int blocking() {
        const int flags = ::fcntl(socket_, F_GETFL);
        ::fcntl(socket_, F_SETFL, flags & ~O_NONBLOCK);
        return 0;
    }

    void send_thread() {
        const int result = connect_socket();
        if (result < 0) return;
        // Called before the receiver exists, so no on_data can precede it.
        events_.on_connect(this, result);
        if (result != 0) return;
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
        std::thread receiver(&tcp_client_impl::receive_thread, this);
        std::optional<winport::Clock::steady_time> idle_start;
        while (running_) {
            send_buffer* taken = nullptr;
            {
                std::lock_guard hold(mutex_);
                if (buffers_[filling_].length() != 0) {
                    taken = &buffers_[filling_];
                    filling_ ^= 1;
                    // The buffer now being filled was sent completely in an earlier pass, so its
                    // old content can go. From here on queued_ counts only this buffer, not the
                    // bytes being sent.
                    buffers_[filling_].clear();
                    queued_ = 0;
                    idle_start.reset();
                }
            }
            if (!taken) {
                const auto now = winport::clock().steady_now();
                // The first empty pass only notes the time; later ones report the milliseconds
                // since then, until data is taken again.
                if (!idle_start) {
                    idle_start = now;
                } else {
                    const auto idle =
                        std::chrono::duration_cast<std::chrono::milliseconds>(now - *idle_start);
                    // mutex_ is free here, so the callback may call send.
                    events_.on_idle(this, static_cast<std::uint32_t>(idle.count()));
                }
                // The flag is raised before queued_ is read. An append made earlier shows in
                // queued_, and one made later sees the flag and wakes the thread, so neither waits
                // out the slice.
                sender_waits_ = true;
                if (queued_ == 0) wake_.wait_for(kPollSlice);
                sender_waits_ = false;
                continue;
            }
            if (!send_all(*taken)) running_ = false;
        }
        // A failed send leaves the receiver in recv: the shutdown ends it.
        ::shutdown(socket_, SHUT_RDWR);
        receiver.join();
        events_.on_closed(this);
        trace("tcp_client: send_thread exit.\n");
    }

    bool send_all(const send_buffer& buffer) {
        std::size_t sent = 0;
        while (sent < buffer.length()) {
            // MSG_NOSIGNAL turns a closed connection into an error result instead of a SIGPIPE
            // that could end the process. A call may take only part of the data, so the loop sends
            // the rest.
            const ssize_t count = ::send(socket_, buffer.data() + sent, buffer.length() - sent, MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return false;
            sent += static_cast<std::size_t>(count);
        }
        return true;
    }

    void receive_thread() {
        std::uint8_t chunk[kReceiveChunk];
        while (running_) {
            // Returns whatever has arrived, up to 10240 bytes, without regard to message limits,
            // so on_data has to join the pieces. The chunk is overwritten by the next receive.
            const ssize_t count = ::recv(socket_, chunk, sizeof chunk, 0);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            events_.on_data(this, chunk, static_cast<std::size_t>(count));
        }
        // A closed or failed connection stops the send thread as well, which may be waiting for
        // data.
        running_ = false;
        wake_.set();
    }

    const sockaddr_in server_;
    callback& events_;
    int socket_ = -1;
    int socket_errno_ = 0;
    std::thread send_thread_;
    std::atomic<bool> running_{true};
    send_buffer buffers_[2];
    int filling_ = 0;  // guarded by mutex_
    std::mutex mutex_;
    winport::Event wake_{winport::Event::Reset::automatic};
    std::atomic<bool> sender_waits_{false};
    std::atomic<std::uint32_t> queued_{0};
};

}  // namespace

std::unique_ptr<tcp_client> create_tcp_client(const sockaddr_in& server, tcp_client::callback& callback) {
    return std::make_unique<tcp_client_impl>(server, callback);
}

// The cast is valid only for a client from create_tcp_client. No callback comes before this call,
// so the owner can store the pointer first.
void start_tcp_client(tcp_client& client) {
    static_cast<tcp_client_impl&>(client).start();
}

}  // namespace qelconf

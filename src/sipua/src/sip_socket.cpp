#include "sipua/sip_socket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <thread>

#include "sipua/debug_print.h"
#include "sipua/sip_clock.h"

namespace sipua {
namespace {

constexpr int udp_buffer_bytes = 32768;
constexpr int udp_send_wait_us = 200000;
constexpr int line_wait_ms = 10;
constexpr auto connect_retry = std::chrono::milliseconds(25);

bool hard_error(ssize_t result) {
    return result == 0 || (result < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

sip_udp_socket::sip_udp_socket(bool ipv6, packet_queue& input, int receive_wait_ms)
    : socket_(ipv6), receiver_(socket_, input, receive_wait_ms) {
    if (socket_.valid()) {
        for (const int option : {SO_RCVBUF, SO_SNDBUF})
            setsockopt(socket_.handle(), SOL_SOCKET, option, &udp_buffer_bytes, sizeof udp_buffer_bytes);
    }
    receiver_.start();
}

sip_udp_socket::~sip_udp_socket() {
    receiver_.stop();
}

int sip_udp_socket::send(const char* text, int length, const sock_address& destination) {
    return socket_.send_to(text, length, destination, udp_send_wait_us);
}

// What the line thread alone touches.
struct sip_tcp_socket::line_state {
    explicit line_state(bool ipv6) : socket(ipv6) {}
    ~line_state() {
        if (packet) packet->release();
    }

    tcp_socket socket;
    sock_address target;
    std::vector<uint8_t> sending;
    size_t sent = 0;
    uint32_t last_send = 0;
    uint8_t header[tcp_frame::header_size] = {};
    uint32_t frame_length() const {
        return uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
    }
    int header_read = 0;
    net_packet* packet = nullptr;
    int text_read = 0;
};

sip_tcp_socket::sip_tcp_socket(bool ipv6, packet_queue& input)
    : input_(input), ipv6_(ipv6), last_receive_(tick_count()) {
    pending_.reserve(buffer_size);
    if (!thread_.start([this] { line_loop(); })) running_.store(false);
}

sip_tcp_socket::~sip_tcp_socket() {
    running_.store(false, std::memory_order_release);
    thread_.stop();
}

int sip_tcp_socket::send(const char* text, int length, const sock_address& destination) {
    if (!text || length <= 0) return 0;
    std::lock_guard guard(lock_);
    if (!addresses_equal(destination, destination_)) {
        destination_ = destination;
        reconnect_requested_ = true;
        pending_.clear();
    }
    if (pending_.size() + size_t(length) + tcp_frame::header_size > buffer_size) return 0;
    const uint32_t frame_length = uint32_t(length) + tcp_frame::header_size;
    const uint8_t header[tcp_frame::header_size] = {uint8_t(frame_length >> 24), uint8_t(frame_length >> 16),
                                                    uint8_t(frame_length >> 8), uint8_t(frame_length),
                                                    tcp_frame::type_message};
    pending_.insert(pending_.end(), header, header + tcp_frame::header_size);
    pending_.insert(pending_.end(), text, text + length);
    return length;
}

bool sip_tcp_socket::take_reconnected() {
    return reconnected_.exchange(false);
}

void sip_tcp_socket::probe() {
    const uint32_t now = tick_count();
    const uint32_t silence = ticks_since(now, last_receive_.load());
    if (silence < tcp_line_timing::silence_close - tcp_line_timing::probe_grace) {
        last_receive_.store(now - (tcp_line_timing::silence_close - tcp_line_timing::probe_grace));
    } else if (silence > tcp_line_timing::probe_reconnect) {
        std::lock_guard guard(lock_);
        reconnect_requested_ = true;
    }
}

bool sip_tcp_socket::silent_too_long() const {
    return ticks_since(tick_count(), last_receive_.load()) > tcp_line_timing::silence_close;
}

void sip_tcp_socket::close_line(line_state& line) {
    line.socket.close();
    line.header_read = 0;
    line.text_read = 0;
}

void sip_tcp_socket::take_pending(line_state& line) {
    std::lock_guard guard(lock_);
    if (reconnect_requested_) {
        close_line(line);
        line.target = destination_;
        reconnect_requested_ = false;
    } else if (line.socket.open() && line.sent == line.sending.size()) {
        // Bytes queued before a new connection was announced belong to the old one: the
        // sessions send again once they hear of it.
        if (reconnected_.load()) {
            pending_.clear();
        } else if (!pending_.empty()) {
            line.sending.swap(pending_);
            line.sent = 0;
            pending_.clear();
        }
    }
}

bool sip_tcp_socket::connect(line_state& line, uint32_t now) {
    last_receive_.store(now);
    if (!line.socket.connect(line.target, &running_)) return false;
    line.sending.clear();
    line.sent = 0;
    line.header_read = 0;
    line.text_read = 0;
    line.last_send = now;
    reconnected_.store(true);
    return true;
}

void sip_tcp_socket::line_loop() {
    line_state line(ipv6_);
    line.sending.reserve(buffer_size);
    while (running_.load(std::memory_order_acquire)) {
        take_pending(line);
        const uint32_t now = tick_count();
        if (!line.socket.open()) {
            if (!connect(line, now)) std::this_thread::sleep_for(connect_retry);
            continue;
        }
        if (line.sent < line.sending.size()) {
            const ssize_t sent = ::send(line.socket.handle(), line.sending.data() + line.sent,
                                        line.sending.size() - line.sent, MSG_NOSIGNAL);
            if (sent > 0) {
                line.sent += size_t(sent);
                line.last_send = now;
            }
        }
        if (read_header(line)) read_text(line);
    }
    close_line(line);
    debug_print("sip_tcp_socket exit thread\n");
}

int sip_tcp_socket::receive(line_state& line, void* into, size_t wanted) {
    const ssize_t got = recv(line.socket.handle(), into, wanted, 0);
    if (got > 0) {
        last_receive_.store(tick_count());
        return int(got);
    }
    if (hard_error(got) || wait_readable(line.socket.handle(), line_wait_ms) < 0 || silent_too_long()) {
        close_line(line);
        return -1;
    }
    return 0;
}

bool sip_tcp_socket::read_header(line_state& line) {
    while (line.header_read < tcp_frame::header_size) {
        const int got =
            receive(line, line.header + line.header_read, size_t(tcp_frame::header_size - line.header_read));
        if (got < 0) return false;
        if (got > 0) {
            line.header_read += got;
            continue;
        }
        const bool idle = line.header_read == 0 && line.sent == line.sending.size();
        const uint32_t now = tick_count();
        if (idle && ticks_since(now, line.last_send) > tcp_line_timing::keep_alive_send &&
            ticks_since(now, last_receive_.load()) > tcp_line_timing::keep_alive_receive) {
            line.sending.assign(tcp_frame::keep_alive, tcp_frame::keep_alive + tcp_frame::header_size);
            line.sent = 0;
        }
        return false;
    }
    const uint32_t frame_length = line.frame_length();
    if (frame_length < uint32_t(tcp_frame::header_size) ||
        frame_length - tcp_frame::header_size > uint32_t(tcp_frame::max_text)) {
        debug_print("sip_tcp_socket: frame length %u refused, closing the line\n", frame_length);
        close_line(line);
        return false;
    }
    if (frame_length == uint32_t(tcp_frame::header_size)) {
        line.header_read = 0;
        return false;
    }
    return true;
}

void sip_tcp_socket::read_text(line_state& line) {
    const int text_length = int(line.frame_length()) - tcp_frame::header_size;
    if (!line.packet && !(line.packet = net_packet::create())) return;
    const int got = receive(line, line.packet->data + line.text_read, size_t(text_length - line.text_read));
    if (got <= 0) return;
    line.text_read += got;
    if (line.text_read < text_length) return;
    // The body of a frame of another type is read like a message's and dropped: left on the line,
    // it would be read as the next header.
    if (line.header[4] == tcp_frame::type_message) {
        line.packet->source = line.target;
        line.packet->length = text_length;
        input_.push(line.packet);
        line.packet = nullptr;
    }
    line.header_read = 0;
    line.text_read = 0;
}

void sip_socket_holder::select(bool use_tcp) {
    if (current_ && current_->is_tcp() == use_tcp) return;
    current_.reset();
    if (use_tcp)
        current_ = std::make_unique<sip_tcp_socket>(ipv6_, input_);
    else
        current_ = std::make_unique<sip_udp_socket>(ipv6_, input_, receive_wait_ms_);
}

sip_socket_base& sip_socket_holder::socket() {
    if (!current_) select(false);
    return *current_;
}

}  // namespace sipua

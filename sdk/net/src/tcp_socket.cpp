#include "parlo_net/tcp_socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/tcp.h>
#include <string>

#include "parlo_core/log.h"
#include "parlo_core/socket_compat.h"
#include "parlo_core/utils.h"
#include "parlo_net/socket_exception.h"

namespace parlo::network {
namespace {

using exception::SocketException;

std::string systemText(int code) {
    return common::Utils::getSystemErrorText(static_cast<std::uint32_t>(code));
}

}  // namespace

void setGenericTimeout(int socket, int milliseconds, int option) {
    if (milliseconds < 0) {
        char text[80];
        std::snprintf(text, sizeof text, "TCPSocket::setGenericTimeout with negative input: %d\n",
                      milliseconds);
        PARLO_LOGE << text;
        return;
    }
    if (socket < 0) return;
    timeval value{milliseconds / 1000, (milliseconds % 1000) * 1000};
    if (::setsockopt(socket, SOL_SOCKET, option, &value, sizeof value) == -1) {
        const int code = errno;
        PARLO_LOGE << "TCPSocket::setGenericTimeout() setsockopt() "
                   << " code: " << code << ", " << systemText(code);
    }
}

TCPSocket::~TCPSocket() {
    close();
}

void TCPSocket::logFailure(const char* label, int code) const {
    PARLO_LOGE << label << getSocketInfo() << " code: " << code << ", " << systemText(code);
}

void TCPSocket::setSendTimeout(int milliseconds) {
    setGenericTimeout(socket_, milliseconds, SO_SNDTIMEO);
    sendTimeout_ = milliseconds;
}

void TCPSocket::setRecvTimeout(int milliseconds) {
    setGenericTimeout(socket_, milliseconds, SO_RCVTIMEO);
    recvTimeout_ = milliseconds;
}

void TCPSocket::setKeepAlive(bool on) {
    keepAlive_ = on;
    if (!isOpen()) return;
    const int value = on ? 1 : 0;
    if (::setsockopt(socket_, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == -1)
        logFailure("TCPSocket::setKeepAlive() setsockopt() ", errno);
}

void TCPSocket::setLinger(bool on, int seconds) {
    lingerOn_ = on;
    lingerVal_ = seconds;
    if (!isOpen()) return;
    linger value{on ? 1 : 0, seconds};
    if (::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &value, sizeof value) == -1)
        logFailure("TCPSocket::setLinger() setsockopt() ", errno);
}

void TCPSocket::setNoDelay(bool on) {
    noDelay_ = on;
    if (!isOpen()) return;
    const int value = on ? 1 : 0;
    if (::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == -1)
        logFailure("TCPSocket::setNoDelay() setsockopt() ", errno);
}

void TCPSocket::setMaxRecvBuffer(int bytes) {
    recvBufSize_ = bytes;
    if (!isOpen()) return;
    if (::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == -1)
        logFailure("TCPSocket::setMaxRecvBuffer() setsockopt() ", errno);
}

std::string TCPSocket::getSocketInfo() const {
    if (!host_.empty() && port_ != 0) return "<Host: " + host_ + " Port: " + std::to_string(port_) + ">";
    return "<Host: " + peerAddress_ + " Port: " + std::to_string(peerPort_) + ">";
}

void TCPSocket::cachePeer() {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    cachedPeer_ = address;
    peerHost_.clear();
    peerAddress_.clear();
}

std::string TCPSocket::getPeerAddress() {
    if (peerAddress_.empty() && cachedPeer_.ss_family != AF_UNSPEC) {
        char host[NI_MAXHOST] = {};
        char port[NI_MAXSERV] = {};
        if (::getnameinfo(reinterpret_cast<const sockaddr*>(&cachedPeer_), sizeof cachedPeer_, host,
                          sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            peerAddress_ = host;
            peerPort_ = std::atoi(port);
        }
    }
    return peerAddress_;
}

int TCPSocket::getPeerPort() {
    getPeerAddress();
    return peerPort_;
}

std::string TCPSocket::getOrigin() {
    return getPeerAddress() + ":" + std::to_string(getPeerPort());
}

void TCPSocket::open() {
    if (isOpen()) return;
    local_open();
}

void TCPSocket::local_open() {
    windows::TWinsockSingleton::create();
    if (isOpen()) return;
    if (port_ < 0 || port_ > 65535) {
        PARLO_LOGE << "Specified port is invalid. port: " << port_;
        throw SocketException(SocketException::BAD_ARGS, "Specified port is invalid");
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_ADDRCONFIG;
    addrinfo* results = nullptr;
    const std::string port = std::to_string(port_);
    int error = ::getaddrinfo(host_.c_str(), port.c_str(), &hints, &results);
    if (error == EAI_NODATA) {
        hints.ai_flags &= ~AI_ADDRCONFIG;
        error = ::getaddrinfo(host_.c_str(), port.c_str(), &hints, &results);
    }
    if (error != 0) {
        PARLO_LOGE << "Could not resolve host for client socket."
                   << "TCPSocket::open() getaddrinfo() " << getSocketInfo() << ::gai_strerror(error);
        close();
        throw SocketException(SocketException::NOT_OPEN, "Could not resolve host for client socket.");
    }
    for (const addrinfo* address = results; address; address = address->ai_next) {
        try {
            openConnection(address);
            break;
        } catch (const SocketException&) {
            close();
            if (!address->ai_next) {
                ::freeaddrinfo(results);
                throw;
            }
        }
    }
    ::freeaddrinfo(results);
}

void TCPSocket::openConnection(const addrinfo* address) {
    if (isOpen()) return;
    const auto fail = [this](const char* label, const char* message, int code) {
        logFailure(label, code);
        throw SocketException(SocketException::NOT_OPEN, message, code);
    };
    socket_ = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (socket_ < 0) fail("TCPSocket::open() socket() ", "socket()", errno);
    if (sendTimeout_ > 0) setSendTimeout(sendTimeout_);
    if (recvTimeout_ > 0) setRecvTimeout(recvTimeout_);
    if (keepAlive_) setKeepAlive(keepAlive_);
    if (recvBufSize_ != 0) setMaxRecvBuffer(recvBufSize_);
    setLinger(lingerOn_, lingerVal_);
    setNoDelay(noDelay_);

    const int flags = PARLO_FCNTL(socket_, F_GETFL, 0);
    if (connTimeout_ > 0) {
        if (PARLO_FCNTL(socket_, F_SETFL, flags | O_NONBLOCK) == -1)
            fail("TCPSocket::open() PARLO_FCNTL() ", "PARLO_FCNTL() failed", errno);
    } else if (PARLO_FCNTL(socket_, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        fail("TCPSocket::open() PARLO_FCNTL ", "PARLO_FCNTL() failed", errno);
    }

    if (::connect(socket_, address->ai_addr, address->ai_addrlen) != 0) {
        if (errno != EINPROGRESS && errno != EWOULDBLOCK)
            fail("TCPSocket::open() connect() ", "connect() failed", errno);
        pollfd ready{socket_, POLLOUT, 0};
        const int polled = PARLO_POLL(&ready, 1, connTimeout_);
        if (polled > 0) {
            int pending = 0;
            socklen_t length = sizeof pending;
            if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &pending, &length) == -1)
                fail("TCPSocket::open() getsockopt() ", "getsockopt()", errno);
            if (pending != 0)
                fail("TCPSocket::open() error on socket (after PARLO_POLL) ", "socket open() error", pending);
        } else if (polled == 0) {
            PARLO_LOGE << "TCPSocket::open() timed out " << getSocketInfo();
            throw SocketException(SocketException::NOT_OPEN, "open() timed out");
        } else {
            fail("TCPSocket::open() PARLO_POLL() ", "PARLO_POLL() failed", errno);
        }
    }
    PARLO_FCNTL(socket_, F_SETFL, flags);
    cachePeer();
}

void TCPSocket::shutdown() {
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

void TCPSocket::close() {
    if (socket_ < 0) return;
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    socket_ = -1;
}

int TCPSocket::read(std::uint8_t* buffer, std::uint32_t length) {
    if (!isOpen()) throw SocketException(SocketException::NOT_OPEN, "Called read on non-open socket");
    const std::int64_t retries = maxRecvRetries_ > 0 ? maxRecvRetries_ : 2;
    const std::int64_t thresholdUs = recvTimeout_ > 0 ? recvTimeout_ * 1000 / retries : 0;
    int attempts = 0;
    for (;;) {
        // Timed only where a receive time-out makes the retries depend on it (the long
        // connection's socket has none).
        const auto started =
            recvTimeout_ > 0 ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        const ssize_t got = ::recv(socket_, buffer, length, 0);
        if (got >= 0) return static_cast<int>(got);
        const int code = errno;
        ++attempts;
        if (code == EINTR && attempts < maxRecvRetries_) continue;
        if (code == EAGAIN || code == EWOULDBLOCK) {
            const auto tookUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - started)
                                    .count();
            if (recvTimeout_ > 0 && (thresholdUs == 0 || tookUs < thresholdUs) &&
                attempts < maxRecvRetries_) {
                PARLO_USLEEP(50);
                continue;
            }
            return -1;
        }
        if (code == ECONNRESET) return 0;
        if (code == ENOTCONN) throw SocketException(SocketException::NOT_OPEN, "PARLO_ENOTCONN");
        if (code == ETIMEDOUT) return -1;
        PARLO_LOGE << "TCPSocket::read() recv() " << getSocketInfo() << " code: " << code << ", "
                   << systemText(code);
        throw SocketException(SocketException::UNKNOWN, "Unknown", code);
    }
}

void TCPSocket::write(const std::uint8_t* buffer, std::uint32_t length) {
    std::uint32_t sent = 0;
    while (sent < length) {
        const std::uint32_t once = write_partial(buffer + sent, length - sent);
        if (once == 0) throw SocketException(SocketException::TIMED_OUT, "send timeout expired");
        sent += once;
    }
}

std::uint32_t TCPSocket::write_partial(const std::uint8_t* buffer, std::uint32_t length) {
    if (!isOpen()) throw SocketException(SocketException::NOT_OPEN, "Called write on non-open socket");
    const ssize_t sent = ::send(socket_, buffer, length, MSG_NOSIGNAL);
    if (sent > 0) return static_cast<std::uint32_t>(sent);
    if (sent < 0) {
        const int code = errno;
        if (code == EAGAIN || code == EWOULDBLOCK) return 0;
        logFailure("TCPSocket::write_partial() send() ", code);
        if (code == ECONNRESET || code == ENOTCONN) {
            // Only shut down: the reader may still be blocked on the descriptor, which its owner
            // closes once that reader has ended.
            shutdown();
            throw SocketException(SocketException::NOT_OPEN, "write() send()", code);
        }
        throw SocketException(SocketException::UNKNOWN, "write() send()", code);
    }
    throw SocketException(SocketException::NOT_OPEN, "Socket send returned 0.");
}

bool TCPSocket::peek() {
    if (!isOpen()) return false;
    std::uint8_t byte = 0;
    const ssize_t got = ::recv(socket_, &byte, 1, MSG_PEEK);
    if (got == -1) {
        const int code = errno;
        PARLO_LOGE << "TCPSocket::peek() recv() " << getSocketInfo() << " code: " << code;
        throw SocketException(SocketException::UNKNOWN, "recv()", code);
    }
    return got > 0;
}

}  // namespace parlo::network

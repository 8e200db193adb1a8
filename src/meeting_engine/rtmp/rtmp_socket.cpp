/*
 * Thin wrappers round a blocking TCP socket for the RTMP publisher and player, which own the
 * descriptor and close it themselves.
 */
#include "rtmp_socket.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace qelconf {

int make_rtmp_socket() {
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool connect_rtmp_socket(int socket, const sockaddr_in& address, int buffer_bytes, bool send_buffer) {
    if (socket < 0) return false;
    // Set before connecting because the receive buffer bears on the window scale agreed in the TCP
    // handshake. A refusal is ignored.
    setsockopt(socket, SOL_SOCKET, send_buffer ? SO_SNDBUF : SO_RCVBUF, &buffer_bytes, sizeof buffer_bytes);
    int result;
    do {
        result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool send_all(int socket, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // A short send is no failure: if 600 of 1000 bytes are taken, the next round sends the
        // other 400.
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void shut_down(int socket) {
    if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

}  // namespace qelconf

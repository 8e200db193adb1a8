#pragma once

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>

namespace qelconf {

// A blocking TCP socket; -1 when it cannot be had.
int make_rtmp_socket();
// Connects it (blocking) and sets the buffer size (SO_SNDBUF when `send_buffer`, else SO_RCVBUF).
bool connect_rtmp_socket(int socket, const sockaddr_in& address, int buffer_bytes, bool send_buffer);
// Writes all the bytes (MSG_NOSIGNAL); false when any send wrote less.
bool send_all(int socket, const std::uint8_t* data, std::size_t size);
// Shuts the socket down both ways (unblocking a thread in recv or connect); the descriptor stays.
void shut_down(int socket);

}  // namespace qelconf

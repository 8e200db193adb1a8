#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "peers/udp_ports.h"

// The UDP ports this process has bound (the agent's SIP socket among them).
inline std::vector<uint16_t> own_udp_ports() {
    return peers::udp_ports_of("self");
}

// Sends `text` from 127.0.0.2 to every UDP port of this process.
inline void send_from_stranger(const std::string& text) {
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
    ASSERT_EQ(bind(handle, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    for (const uint16_t port : own_udp_ports()) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        sendto(handle, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(handle);
}

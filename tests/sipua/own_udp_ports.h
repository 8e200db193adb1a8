#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// The UDP ports this process has bound (the agent's SIP socket among them).
inline std::vector<uint16_t> own_udp_ports() {
    std::set<std::string> inodes;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(fds)) {
            char target[64] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
            const std::string text(target, length > 0 ? size_t(length) : 0);
            if (text.starts_with("socket:[")) inodes.insert(text.substr(8, text.size() - 9));
        }
        closedir(fds);
    }
    // The kernel lists the table in pieces: a socket of another process opened or closed between
    // two pieces can make one reading skip a line, so the ports of three readings are joined.
    std::set<uint16_t> ports;
    for (int reading = 0; reading < 3; ++reading) {
        std::ifstream table("/proc/self/net/udp");
        std::string line;
        std::getline(table, line);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (inodes.count(inode) && local.size() > 9)
                ports.insert(uint16_t(std::stoul(local.substr(9), nullptr, 16)));
        }
    }
    return {ports.begin(), ports.end()};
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

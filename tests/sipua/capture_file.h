#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace sipua {

inline void put32(std::ofstream& out, uint32_t v) {
    out.write(reinterpret_cast<const char*>(&v), 4);
}

// The datagrams as a raw-IPv4 capture file between two ports of 127.0.0.1, for a dissector
// (Debian's tshark) to read.
inline void write_capture(const std::string& path, const std::vector<std::vector<uint8_t>>& datagrams,
                          uint16_t from, uint16_t to) {
    std::ofstream out(path, std::ios::binary);
    put32(out, 0xA1B2C3D4);
    put32(out, 0x00040002);  // version 2.4
    put32(out, 0);
    put32(out, 0);
    put32(out, 65535);
    put32(out, 101);  // raw IP
    uint32_t seconds = 1;
    for (const std::vector<uint8_t>& d : datagrams) {
        const uint16_t udp_length = static_cast<uint16_t>(8 + d.size());
        const uint16_t ip_length = static_cast<uint16_t>(20 + udp_length);
        const uint8_t ip[28] = {0x45,
                                0,
                                uint8_t(ip_length >> 8),
                                uint8_t(ip_length),
                                0,
                                0,
                                0,
                                0,
                                64,
                                17,
                                0,
                                0,
                                127,
                                0,
                                0,
                                1,
                                127,
                                0,
                                0,
                                1,
                                uint8_t(from >> 8),
                                uint8_t(from),
                                uint8_t(to >> 8),
                                uint8_t(to),
                                uint8_t(udp_length >> 8),
                                uint8_t(udp_length),
                                0,
                                0};
        put32(out, seconds++);
        put32(out, 0);
        put32(out, ip_length);
        put32(out, ip_length);
        out.write(reinterpret_cast<const char*>(ip), sizeof ip);
        out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    }
}

}  // namespace sipua

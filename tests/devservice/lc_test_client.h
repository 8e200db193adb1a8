#pragma once

#include <cstdint>
#include <optional>
#include <proto/BaseDefine.pb.h>
#include <string>

#include "peers/loopback/tcp.h"

// A long-connection client for the tests, written from the packet table on its own (it shares
// only the cipher with the service), so a fault of the service's codec fails a round trip.
namespace loopback_test {

inline constexpr std::uint16_t kLogin = 16;
inline constexpr std::uint16_t kHeartbeat = 19;
inline constexpr std::uint16_t kGetDevStatus = 24;
inline constexpr std::uint16_t kSendMsg = 32;

struct ClientPacket {
    std::uint16_t command = 0;
    bool response = false;
    std::uint8_t header_byte = 0;
    proto::ExtHeader ext;
    std::string message;
    std::string raw;
};

class LcTestClient {
public:
    // `login_key` is the 16-byte key of login requests, the setting the service reads too.
    LcTestClient(std::uint16_t port, std::string login_key);

    bool connected() const { return socket_.valid(); }
    // A packet as the client writes it: the 10-byte header with key version 1 for a login
    // request, 8 bytes otherwise; ExtHeader{seq_no} and message encrypted under `key`.
    bool send(std::uint16_t command, bool response, std::uint32_t seq_no, const std::string& message,
              const std::string& key);
    bool send_bytes(const std::string& bytes) { return socket_.write_all(bytes); }

    // One whole packet (nothing after a 5 s silence or the end of the stream).
    std::optional<std::string> read_raw_packet();
    std::optional<ClientPacket> read(const std::string& key);
    // Exactly what one read of the socket returns (empty at the end of the stream).
    std::string read_some();
    bool at_end();

    // Logs in and returns the 16-byte session key of a successful reply (empty otherwise);
    // `code` gets the reply's result code. The client signs in online (status 1).
    std::string login(std::uint32_t user_id, const std::string& token, std::uint32_t seq_no,
                      std::uint32_t& code, proto::DeviceType device_type = proto::DeviceType_1);

private:
    loopback::Socket socket_;
    std::string login_key_;
};

}  // namespace loopback_test

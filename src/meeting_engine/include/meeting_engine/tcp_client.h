#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <netinet/in.h>

namespace qelconf {

// A TCP client with its own connect-and-send thread, receive thread and double send buffer.
class tcp_client {
public:
    // How the client reports, on its threads.
    class callback {
    public:
        // 0 when connected, else a socket error number (10060 when no answer came within 9 s).
        virtual void on_connect(tcp_client* client, int error) = 0;
        virtual void on_closed(tcp_client* client) = 0;
        virtual void on_data(tcp_client* client, const std::uint8_t* bytes, std::size_t length) = 0;
        // Called about every 9 ms while nothing is to be sent, with the time since the line fell silent.
        virtual void on_idle(tcp_client* client, std::uint32_t idle_ms) = 0;

    protected:
        ~callback() = default;
    };

    // Stops the client: no callback runs any more once the destructor returned.
    virtual ~tcp_client() = default;
    // 0 when the client is not running; else appends the bytes (when there are any) and wakes the
    // sender; the length.
    virtual std::uint32_t send(const void* data, std::uint32_t length) = 0;
    // Bytes appended and not yet taken by the sender.
    virtual std::uint32_t queued_bytes() = 0;
    // Set at creation, cleared when the connection ends; a failed connect leaves it set.
    virtual int is_running() = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Appends under the lock the caller holds; bytes that cannot be stored are dropped.
    virtual void append(const void* data, std::uint32_t length) = 0;
};

// A client for the server's IPv4 address, not yet started: the caller publishes it first, since
// its callbacks compare the client they come from with the one the caller holds.
std::unique_ptr<tcp_client> create_tcp_client(const sockaddr_in& server, tcp_client::callback& callback);
// Starts a client made by create_tcp_client: its connect-and-send thread begins.
void start_tcp_client(tcp_client& client);

}  // namespace qelconf

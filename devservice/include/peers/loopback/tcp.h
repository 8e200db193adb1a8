#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Blocking TCP on 127.0.0.1 only: the peers never listen on another address.
namespace loopback {

// One connected socket. shutdown() may run on another thread to end a blocked read; the
// descriptor is closed only by the destructor, after every user of it has been joined.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Up to `size` bytes; 0 at the end of the stream or on an error.
    std::size_t read_some(char* data, std::size_t size);
    bool read_exact(char* data, std::size_t size);
    bool write_all(std::string_view bytes);
    void shutdown();

private:
    int fd_;
};

// A client connection to 127.0.0.1:port, for tests and tools.
Socket connect_local(std::uint16_t port);

// A listening socket on 127.0.0.1 with its accepting thread.
class Listener {
public:
    using OnAccept = std::function<void(Socket)>;

    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() { close(); }

    // Binds 127.0.0.1:port (0 picks a free port) and starts accepting; `error` says why not.
    bool open(std::uint16_t port, OnAccept on_accept, std::string& error);
    std::uint16_t port() const { return port_; }
    bool is_open() const { return thread_.joinable(); }
    // Stops accepting: connection attempts are refused from now on. Joins the accepting thread.
    void close();

private:
    void accept_loop();

    Socket socket_;
    std::uint16_t port_ = 0;
    OnAccept on_accept_;
    std::thread thread_;
};

}  // namespace loopback

#pragma once

#include <cstdint>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace parlo::network {

// Sets a send or receive time-out (`option`) of milliseconds on an open socket; logged, never thrown.
void setGenericTimeout(int socket, int milliseconds, int option);

// A small blocking TCP client socket. System-call failures are logged and thrown as
// parlo::exception::SocketException; they never leave the socket client.
class TCPSocket {
public:
    TCPSocket() = default;
    virtual ~TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;

    virtual bool isOpen() const { return socket_ >= 0; }
    virtual bool peek();
    virtual void open();
    virtual void close();
    // Bytes read, 0 at the end of the stream, -1 when nothing could be read in time.
    virtual int read(std::uint8_t* buffer, std::uint32_t length);
    virtual void write(const std::uint8_t* buffer, std::uint32_t length);
    virtual std::string getOrigin();

    // Ends both directions without closing the descriptor: a read blocked on it returns.
    void shutdown();
    std::uint32_t write_partial(const std::uint8_t* buffer, std::uint32_t length);

    void setHost(std::string host) { host_ = std::move(host); }
    void setPort(int port) { port_ = port; }
    void setConnTimeout(int milliseconds) { connTimeout_ = milliseconds; }
    void setSendTimeout(int milliseconds);
    void setRecvTimeout(int milliseconds);
    void setKeepAlive(bool on);
    void setLinger(bool on, int seconds);
    void setNoDelay(bool on);
    void setMaxRecvBuffer(int bytes);

    std::string getSocketInfo() const;
    std::string getPeerAddress();
    int getPeerPort();

private:
    void local_open();
    void openConnection(const ::addrinfo* address);
    // Logs `label` with this socket and the system's text for `code`.
    void logFailure(const char* label, int code) const;
    void cachePeer();

    std::string host_;
    int port_ = 0;
    int socket_ = -1;
    std::string peerHost_;
    std::string peerAddress_;
    int peerPort_ = 0;
    int connTimeout_ = 0;
    int sendTimeout_ = 0;
    int recvTimeout_ = 0;
    bool keepAlive_ = false;
    bool lingerOn_ = true;
    int lingerVal_ = 0;
    bool noDelay_ = true;
    int maxRecvRetries_ = 5;
    int recvBufSize_ = 65536;
    sockaddr_storage cachedPeer_{};
};

}  // namespace parlo::network

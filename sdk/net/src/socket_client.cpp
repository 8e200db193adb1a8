#include "parlo_net/socket_client.h"

#include <algorithm>
#include <cstring>

#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/engine_timings.h"
#include "parlo_net/net_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/socket_exception.h"

namespace parlo::network {
namespace {

constexpr std::size_t readChunkSize = 65536;
constexpr int lingerSeconds = 3;

std::uint32_t readLength(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace

SocketClient::SocketClient() : receiveBuffer_(readChunkSize) {}

SocketClient::~SocketClient() {
    stopReader();
}

void SocketClient::stopReader() {
    connected_ = false;
    {
        std::lock_guard lock(socketMutex_);
        socket_.shutdown();
    }
    joinReader();
}

void SocketClient::joinReader() {
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
}

void SocketClient::clearBuffer() {
    std::lock_guard lock(bufferMutex_);
    buffered_ = 0;
    Bytes().swap(receiveBuffer_);
}

bool SocketClient::connect(const char* host, int port) {
    if (connected_) return true;
    PARLO_LOGI << "socket connecting. " << (host ? host : "(null)") << ": " << port;
    try {
        // The previous connection's reader closes its descriptor as it ends.
        joinReader();
        const manager::EngineTimings timings = manager::engineTimings();
        std::lock_guard socketLock(socketMutex_);
        socket_.close();
        socket_.setHost(host ? host : "");
        socket_.setPort(port);
        socket_.setConnTimeout(static_cast<int>(timings.connectTimeout.count()));
        socket_.setSendTimeout(static_cast<int>(timings.sendTimeout.count()));
        {
            std::lock_guard lock(bufferMutex_);
            buffered_ = 0;
            Bytes().swap(receiveBuffer_);
            partialStart_ = lastAppend_ = winport::clock().steady_now();
        }
        socket_.open();
        socket_.setLinger(true, lingerSeconds);
        connected_ = true;
        readerRunning_ = true;
        reader_ = std::thread([this] { readProcess(); });
    } catch (const exception::SocketException& e) {
        PARLO_LOGE << e.what();
        readerRunning_ = false;
        close();
        return false;
    }
    PARLO_LOGI << "socket connection sucesss.";
    return true;
}

void SocketClient::close() {
    PARLO_FUNCTION_TRACER();
    connected_ = false;
    {
        std::lock_guard lock(socketMutex_);
        if (readerRunning_)
            socket_.shutdown();
        else
            socket_.close();
    }
    clearBuffer();
    netConnector.setConnectorStatus(NetConnector::DISCONNECTED);
}

bool SocketClient::send(const std::uint8_t* data, int length) {
    if (length == 0) {
        PARLO_LOGW << "send buffer size == 0";
        return true;
    }
    if (!data) {
        PARLO_LOGE << "send buffer is nullptr";
        return false;
    }
    try {
        {
            std::lock_guard lock(socketMutex_);
            if (!connected_) throw exception::SocketException(exception::SocketException::NOT_OPEN, "");
            socket_.write(data, static_cast<std::uint32_t>(length));
        }
        PARLO_LOGD << "socket send buffer success. send size: " << length;
        connectionServices().addLongSend(static_cast<std::uint32_t>(length));
        return true;
    } catch (const exception::SocketException& e) {
        PARLO_LOGE << "parlo::exception::SocketException. " << e.what();
        close();
        return false;
    }
}

void SocketClient::readProcess() {
    readChunk_.resize(readChunkSize);
    while (connected_ && doReceive()) {
    }
    std::lock_guard lock(socketMutex_);
    socket_.close();
    readerRunning_ = false;
}

bool SocketClient::doReceive() {
    try {
        const int got = socket_.read(readChunk_.data(), static_cast<std::uint32_t>(readChunk_.size()));
        if (got < 0) return true;
        if (got == 0) {
            // A shutdown of our own ends the read the same way; only the peer's end is an error.
            if (connected_) {
                PARLO_LOGE << "the other side closed the socket connection!!!";
                close();
            }
            return false;
        }
        PARLO_LOGI << "read from socket buffer size " << got;
        connectionServices().addLongRecv(static_cast<std::uint32_t>(got));
        appendData(readChunk_.data(), static_cast<std::uint32_t>(got));
        return true;
    } catch (const exception::SocketException& e) {
        if (e.getType() == exception::SocketException::TIMED_OUT) return true;
        if (connected_) {
            PARLO_LOGE << "parlo::exception::SocketException. " << e.what();
            close();
        }
        return false;
    }
}

void SocketClient::appendData(const std::uint8_t* data, std::uint32_t length) {
    {
        std::lock_guard lock(bufferMutex_);
        const std::size_t needed = std::size_t{buffered_} + length;
        if (receiveBuffer_.size() < needed) {
            PARLO_LOGI << "appendData buffer resize to " << needed << ", old size " << receiveBuffer_.size();
            receiveBuffer_.resize(needed);
        }
        const auto now = winport::clock().steady_now();
        if (buffered_ == 0) partialStart_ = now;
        lastAppend_ = now;
        std::memcpy(receiveBuffer_.data() + buffered_, data, length);
        buffered_ += length;
        PARLO_LOGI << "appendData readed buffer size " << buffered_ << ", new current read buffer size "
                   << length;
    }
    netHandler.onBytesRead();
}

SocketClient::Verdict SocketClient::judgeFrontLocked(std::uint32_t& length) {
    if (buffered_ == 0) return Verdict::incomplete;
    length = buffered_ < headerLength ? 0 : readLength(receiveBuffer_.data());
    if (buffered_ < headerLength) {
        // Even a partial header is timed: its packet may never complete either.
        return winport::clock().steady_now() - partialStart_ <= manager::engineTimings().incompletePacket
                   ? Verdict::incomplete
                   : Verdict::stale;
    }
    if (length > maxPacketLength) return Verdict::oversized;
    if (length < headerLength) return Verdict::undersized;
    if (buffered_ >= length) return Verdict::complete;
    PARLO_LOGI << "receieved buffer size " << buffered_ << ", need size " << length;
    return winport::clock().steady_now() - partialStart_ > manager::engineTimings().incompletePacket
               ? Verdict::stale
               : Verdict::incomplete;
}

bool SocketClient::takePacket(Bytes& packet) {
    packet.clear();
    std::uint32_t length = 0;
    Verdict verdict = Verdict::incomplete;
    {
        // Judged and taken under one lock: a close on the reader thread cannot empty the buffer
        // in between.
        std::lock_guard lock(bufferMutex_);
        verdict = judgeFrontLocked(length);
        if (verdict == Verdict::complete) {
            packet.assign(receiveBuffer_.begin(), receiveBuffer_.begin() + length);
            if (buffered_ > length) {
                std::memmove(receiveBuffer_.data(), receiveBuffer_.data() + length, buffered_ - length);
                buffered_ -= length;
                partialStart_ = lastAppend_;
                return true;
            }
            std::fill_n(receiveBuffer_.begin(), 4, 0);
            buffered_ = 0;
            return false;
        }
    }
    switch (verdict) {
        case Verdict::oversized:
            PARLO_LOGE << "invalid packet. totalLen > 4MB. len " << length;
            break;
        // Such a prefix can never complete and would hold every later packet back.
        case Verdict::undersized:
            PARLO_LOGE << "invalid packet. totalLen < 8. len " << length;
            break;
        case Verdict::stale:
            PARLO_LOGE << "socket recv error. recv time is too long...";
            break;
        default:
            return false;
    }
    close();
    return false;
}

}  // namespace parlo::network

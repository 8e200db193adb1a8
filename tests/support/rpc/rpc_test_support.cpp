/*
 * Converts between hex text and raw bytes, and lets a client talk to a processor in memory. What
 * the client writes gathers in call_ until flush hands it to the responder, whose answer becomes
 * the buffer that read drains. serve builds such a responder around a processor.
 */
#include "rpc_test_support.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace rpc_test {

using apache::thrift::transport::TMemoryBuffer;

std::string bytes(std::string_view hex_text) {
    std::string out;
    std::string pair;
    for (char c : hex_text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        }
        pair += c;
        if (pair.size() == 2) {
            out += static_cast<char>(std::stoi(pair, nullptr, 16));
            pair.clear();
        }
    }
    // A leftover digit means an odd count: "15 0" throws, while "1 5" still gives one byte.
    if (!pair.empty()) {
        throw std::invalid_argument("odd number of hex digits");
    }
    return out;
}

std::string hex(std::string_view raw) {
    std::string out;
    char pair[4];
    for (unsigned char c : raw) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        if (!out.empty()) {
            out += ' ';
        }
        out += pair;
    }
    return out;
}

size_t unread(apache::thrift::protocol::TProtocol& packet_protocol) {
    // The cast is unchecked, so the protocol's transport must be a TMemoryBuffer.
    return static_cast<TMemoryBuffer*>(packet_protocol.getTransport().get())->available_read();
}

LoopbackTransport::LoopbackTransport(Responder respond)
    : respond_(std::move(respond)), reply_(std::make_shared<TMemoryBuffer>()) {}

uint32_t LoopbackTransport::read(uint8_t* buf, uint32_t len) {
    return reply_->read(buf, len);
}

void LoopbackTransport::write(const uint8_t* buf, uint32_t len) {
    call_.append(reinterpret_cast<const char*>(buf), len);
}

void LoopbackTransport::flush() {
    // Replaces the previous reply, dropping any bytes of it still unread.
    reply_ = parlo::rpc::packet_buffer(respond_(call_));
    call_.clear();
}

LoopbackTransport::Responder serve(std::shared_ptr<apache::thrift::TProcessor> processor) {
    // The captured shared_ptr keeps the processor alive as long as the responder.
    return [processor](const std::string& call) {
        auto reply = std::make_shared<TMemoryBuffer>();
        processor->process(parlo::rpc::packet_reader(call), parlo::rpc::compact_protocol(reply), nullptr);
        return reply->getBufferAsString();
    };
}

}  // namespace rpc_test

#pragma once

// Helpers shared by the RPC schema tests: bytes written in hex, records encoded and decoded
// with the compact protocol, and a client transport that talks to a processor in-process.

#include <cstdint>
#include <functional>
#include <memory>
#include <rpc/compact_protocol.h>
#include <string>
#include <string_view>
#include <thrift/TProcessor.h>
#include <thrift/Thrift.h>
#include <thrift/transport/TVirtualTransport.h>
#include <vector>

namespace rpc_test {

// "15 01 18" -> the three bytes; blanks are ignored.
std::string bytes(std::string_view hex);

// The bytes as lower-case hex pairs separated by blanks, for readable failure messages.
std::string hex(std::string_view raw);

// The compact-protocol encoding of a record (or an argument record).
template <class Record>
std::string encode(const Record& record) {
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    record.write(parlo::rpc::compact_protocol(buffer).get());
    return buffer->getBufferAsString();
}

// The bytes a protocol made by packet_reader has not read yet.
size_t unread(apache::thrift::protocol::TProtocol& packet_protocol);

// Reads `raw` into `record` (callers pass a fresh one) and returns the bytes left unread.
template <class Record>
size_t decode_into(Record& record, std::string_view raw) {
    auto protocol = parlo::rpc::packet_reader(raw);
    record.read(protocol.get());
    return unread(*protocol);
}

template <class Record>
Record decode(std::string_view raw) {
    Record record;
    decode_into(record, raw);
    return record;
}

// What reading `raw` into a fresh Record gives: the exception text (empty on success) and the
// bytes left unread.
struct ReadOutcome {
    std::string error;
    size_t unread;
};

template <class Record>
ReadOutcome try_read(std::string_view raw) {
    auto protocol = parlo::rpc::packet_reader(raw);
    Record record;
    try {
        record.read(protocol.get());
        return {"", unread(*protocol)};
    } catch (const apache::thrift::TException& e) {
        return {e.what(), unread(*protocol)};
    }
}

// A client transport: a flush hands the written call to `respond`, whose answer is what the
// client reads next. Unread answer bytes stay visible, so tests can see where reading stopped.
class LoopbackTransport : public apache::thrift::transport::TVirtualTransport<LoopbackTransport> {
public:
    using Responder = std::function<std::string(const std::string& call)>;

    explicit LoopbackTransport(Responder respond);

    uint32_t read(uint8_t* buf, uint32_t len);
    void write(const uint8_t* buf, uint32_t len);
    void flush() override;

    size_t unread() const { return reply_->available_read(); }

private:
    Responder respond_;
    std::string call_;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> reply_;
};

// A responder that runs `processor` over the call, both sides in the compact protocol.
LoopbackTransport::Responder serve(std::shared_ptr<apache::thrift::TProcessor> processor);

}  // namespace rpc_test

#include "peers/loopback/stored_addresses.h"

#include <array>
#include <rpc/compact_protocol.h>
#include <stdexcept>
#include <string_view>
#include <thrift/protocol/TProtocolException.h>

#include "peers/loopback/demo_seed.h"

namespace loopback {
namespace {

using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TProtocolException;
using apache::thrift::protocol::TType;

// Rows whose bodies are protocol-buffer messages, not the services' structs.
constexpr std::array<std::string_view, 2> kMessageKinds{"message", "conversation"};
constexpr const char* kBaseKind = "http_base";
// Deeper than any definition of the services nests.
constexpr int kMaxDepth = 32;

struct Repoint {
    const std::string& from;
    const std::string& to;
    std::string operator()(std::string text) const {
        if (text.starts_with(from)) text.replace(0, from.size(), to);
        return text;
    }
};

template <class Value>
void copy_scalar(TProtocol& in, TProtocol& out, std::uint32_t (TProtocol::*read)(Value&),
                 std::uint32_t (TProtocol::*write)(const Value)) {
    Value value{};
    (in.*read)(value);
    (out.*write)(value);
}

// Reads one value of `type` from `in` and writes it to `out`, its texts repointed.
void copy_value(TProtocol& in, TProtocol& out, TType type, const Repoint& repoint, int depth) {
    if (depth > kMaxDepth) throw TProtocolException(TProtocolException::DEPTH_LIMIT);
    switch (type) {
    case apache::thrift::protocol::T_BOOL:
        return copy_scalar<bool>(in, out, &TProtocol::readBool, &TProtocol::writeBool);
    case apache::thrift::protocol::T_BYTE:
        return copy_scalar<std::int8_t>(in, out, &TProtocol::readByte, &TProtocol::writeByte);
    case apache::thrift::protocol::T_I16:
        return copy_scalar<std::int16_t>(in, out, &TProtocol::readI16, &TProtocol::writeI16);
    case apache::thrift::protocol::T_I32:
        return copy_scalar<std::int32_t>(in, out, &TProtocol::readI32, &TProtocol::writeI32);
    case apache::thrift::protocol::T_I64:
        return copy_scalar<std::int64_t>(in, out, &TProtocol::readI64, &TProtocol::writeI64);
    case apache::thrift::protocol::T_DOUBLE:
        return copy_scalar<double>(in, out, &TProtocol::readDouble, &TProtocol::writeDouble);
    case apache::thrift::protocol::T_STRING: {
        std::string value;
        in.readBinary(value);
        out.writeBinary(repoint(std::move(value)));
        return;
    }
    case apache::thrift::protocol::T_STRUCT: {
        std::string name;
        in.readStructBegin(name);
        out.writeStructBegin("");
        for (;;) {
            TType field = apache::thrift::protocol::T_STOP;
            std::int16_t id = 0;
            in.readFieldBegin(name, field, id);
            if (field == apache::thrift::protocol::T_STOP) break;
            out.writeFieldBegin("", field, id);
            copy_value(in, out, field, repoint, depth + 1);
            in.readFieldEnd();
            out.writeFieldEnd();
        }
        out.writeFieldStop();
        in.readStructEnd();
        out.writeStructEnd();
        return;
    }
    case apache::thrift::protocol::T_LIST:
    case apache::thrift::protocol::T_SET: {
        TType element = apache::thrift::protocol::T_STOP;
        std::uint32_t size = 0;
        if (type == apache::thrift::protocol::T_LIST) {
            in.readListBegin(element, size);
            out.writeListBegin(element, size);
        } else {
            in.readSetBegin(element, size);
            out.writeSetBegin(element, size);
        }
        for (std::uint32_t i = 0; i < size; ++i) copy_value(in, out, element, repoint, depth + 1);
        if (type == apache::thrift::protocol::T_LIST) {
            in.readListEnd();
            out.writeListEnd();
        } else {
            in.readSetEnd();
            out.writeSetEnd();
        }
        return;
    }
    case apache::thrift::protocol::T_MAP: {
        TType key = apache::thrift::protocol::T_STOP, value = apache::thrift::protocol::T_STOP;
        std::uint32_t size = 0;
        in.readMapBegin(key, value, size);
        out.writeMapBegin(key, value, size);
        for (std::uint32_t i = 0; i < size; ++i) {
            copy_value(in, out, key, repoint, depth + 1);
            copy_value(in, out, value, repoint, depth + 1);
        }
        in.readMapEnd();
        out.writeMapEnd();
        return;
    }
    default:
        throw TProtocolException(TProtocolException::INVALID_DATA);
    }
}

// The definition in `body` with its texts repointed; nothing when it does not read whole as one.
std::optional<std::string> repointed(const std::string& body, const Repoint& repoint) {
    try {
        const auto in = parlo::rpc::packet_reader(body);
        auto written = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
        const auto out = parlo::rpc::compact_protocol(written);
        copy_value(*in, *out, apache::thrift::protocol::T_STRUCT, repoint, 0);
        if (in->getTransport()->peek()) return std::nullopt;
        return written->getBufferAsString();
    } catch (const apache::thrift::TException&) {
        return std::nullopt;
    }
}

// "http://127.0.0.1:PORT" of an address of the HTTP side; empty for another text.
std::string http_base_of(const std::string& address) {
    constexpr std::string_view prefix = "http://127.0.0.1:";
    if (!address.starts_with(prefix)) return {};
    std::size_t end = prefix.size();
    while (end < address.size() && address[end] >= '0' && address[end] <= '9') ++end;
    return end > prefix.size() ? address.substr(0, end) : std::string();
}

}  // namespace

std::size_t repoint_stored_addresses(ServiceStore& store, const std::string& from, const std::string& to) {
    const Repoint repoint{from, to};
    return store.rewrite_bodies([&](const StoreRow& row) -> std::optional<std::string> {
        for (const std::string_view kind : kMessageKinds)
            if (row.kind == kind) return std::nullopt;
        if (row.body.find(from) == std::string::npos) return std::nullopt;
        return repointed(row.body, repoint);
    });
}

bool move_to_http_base(ServiceStore& store, const std::string& base) {
    return store.in_transaction([&] {
        const auto named = store.find_bytes(kBaseKind, kBaseKind);
        const std::string from = named ? *named : http_base_of(seeded_avatar(store));
        // Followed by the path's slash, so that port 1864 does not match an address of port 18642.
        if (!from.empty() && from != base) repoint_stored_addresses(store, from + "/", base + "/");
        store.erase(kBaseKind, kBaseKind);
        store.put_bytes(kBaseKind, kBaseKind, "", base);
    });
}

}  // namespace loopback

#include <algorithm>
#include <cstdint>
#include <limits>
#include <rpc/compact_protocol.h>
#include <thrift/TConfiguration.h>

namespace parlo::rpc {

using apache::thrift::TConfiguration;
using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::transport::TMemoryBuffer;
using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

std::shared_ptr<TCompactProtocol> compact_protocol(std::shared_ptr<TTransport> transport, ReadLimits limits) {
    return std::make_shared<TCompactProtocol>(std::move(transport), limits.max_string_bytes,
                                              limits.max_container_elements);
}

std::shared_ptr<TMemoryBuffer> packet_buffer(std::string_view packet) {
    if (packet.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw TTransportException(TTransportException::BAD_ARGS, "packet too large");
    }
    // The message size bounds the element counts the protocol accepts: the packet's own length,
    // not the library's default of 100 MB.
    auto config = std::make_shared<TConfiguration>(static_cast<int>(packet.size()));
    if (packet.empty()) {
        return std::make_shared<TMemoryBuffer>(std::move(config));
    }
    auto* bytes = reinterpret_cast<uint8_t*>(const_cast<char*>(packet.data()));
    return std::make_shared<TMemoryBuffer>(bytes, static_cast<uint32_t>(packet.size()), TMemoryBuffer::COPY,
                                           std::move(config));
}

std::shared_ptr<TCompactProtocol> packet_reader(std::string_view packet, ReadLimits limits) {
    // No string and no container (every element takes at least a byte) outgrows its packet.
    // The clamp matters for strings: the protocol allocates an announced string before reading it.
    auto packet_size =
        static_cast<int32_t>(std::min<size_t>(packet.size(), std::numeric_limits<int32_t>::max()));
    limits.max_string_bytes = std::min(limits.max_string_bytes, packet_size);
    limits.max_container_elements = std::min(limits.max_container_elements, packet_size);
    return compact_protocol(packet_buffer(packet), limits);
}

}  // namespace parlo::rpc

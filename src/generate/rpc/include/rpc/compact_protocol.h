#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

namespace parlo::rpc {

// Bounds on what reading one packet may allocate, whatever sizes the peer announces. A string
// or container above its bound fails the read with TProtocolException SIZE_LIMIT.
struct ReadLimits {
    int32_t max_string_bytes;
    int32_t max_container_elements;
};

// A reply packet is at most 20 MiB on the wire; no single string of it may be larger, and no
// list, set or map may announce more than a million elements.
inline constexpr ReadLimits kReplyLimits{20 * 1024 * 1024, 1024 * 1024};

// The enterprise directory file: one record inflated from a reply, as long as its i32 length
// field can say, so a large enterprise's strings and lists may exceed a reply's bounds. Read
// with packet_reader, they stay within the file.
inline constexpr ReadLimits kEnterpriseFileLimits{std::numeric_limits<int32_t>::max(),
                                                  std::numeric_limits<int32_t>::max()};

// The compact protocol over `transport`, reading within `limits`. Every protocol that reads
// from the network is made here.
std::shared_ptr<apache::thrift::protocol::TCompactProtocol> compact_protocol(
    std::shared_ptr<apache::thrift::transport::TTransport> transport, ReadLimits limits = kReplyLimits);

// A fresh buffer holding a copy of one received packet. Its message size is the packet's length,
// so reading past the packet fails.
std::shared_ptr<apache::thrift::transport::TMemoryBuffer> packet_buffer(std::string_view packet);

// The compact protocol reading one received packet from a fresh buffer, within `limits` and
// within the packet: a string or container announcing more bytes or elements than the packet
// has fails at once. The protocol counts an empty record as no bytes, so a list of records may
// still announce one element per byte left; the generated readers grow lists as elements
// arrive (rpc/list_reading.h), so what such a list takes stays within what its bytes fill.
std::shared_ptr<apache::thrift::protocol::TCompactProtocol> packet_reader(std::string_view packet,
                                                                          ReadLimits limits = kReplyLimits);

}  // namespace parlo::rpc

// Limits of the protocols that read packets from the network.

#include "rpc_namespaces.h"
#include "rpc_test_support.h"

#include <rpc/config_types.h>
#include <rpc/shared_types.h>

#include <gtest/gtest.h>

#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>

namespace {

using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TTransportException;
using rpc_test::bytes;

// At most 4 bytes in a string and 2 elements in a container, so the tests can sit exactly on each
// limit and one above it.
constexpr parlo::rpc::ReadLimits kSmall{4, 2};

template <class Record>
void read_with(const std::string& packet, parlo::rpc::ReadLimits limits) {
    Record record;
    record.read(parlo::rpc::packet_reader(packet, limits).get());
}

TEST(RpcCompactProtocol, StringsAndContainersWithinTheLimitsRead) {
    // 18 04 announces a string of four bytes, abcd, exactly the limit.
    EXPECT_NO_THROW(read_with<shared::Result>(bytes("15 00  18 04 61 62 63 64  00"), kSmall));
    // In 19 2c the high nibble is the list's size, 2, and c marks structs; each element is 18 00
    // 18 00 00, two empty strings and the stop byte.
    EXPECT_NO_THROW(read_with<config::ConfigsResult>(
        bytes("15 00  18 00  19 2c 18 00 18 00 00 18 00 18 00 00  00"), kSmall));
}

TEST(RpcCompactProtocol, StringOrContainerAboveTheLimitFails) {
    const std::string long_string = bytes("15 00  18 05 61 62 63 64 65  00");
    const std::string long_list =
        bytes("15 00  18 00  19 3c 18 00 18 00 00 18 00 18 00 00 18 00 18 00 00  00");
    for (const std::string& packet : {long_string, long_list}) {
        try {
            read_with<config::ConfigsResult>(packet, kSmall);
            ADD_FAILURE() << rpc_test::hex(packet) << " was read";
        } catch (const TProtocolException& e) {
            EXPECT_EQ(e.getType(), TProtocolException::SIZE_LIMIT);
        }
    }
}

TEST(RpcCompactProtocol, SizesBeyondThePacketFailBeforeAllocating) {
    // A list of a million records and a string of a hundred megabytes, announced in a few bytes.
    const std::string huge_list = bytes("15 00  18 00  19 fc c0 84 3d");
    // The varint 80 80 80 32 is 50 * 2^21 = 104857600 bytes; c0 84 3d above is 1000000 elements.
    const std::string huge_string = bytes("15 00  18 80 80 80 32");
    for (const std::string& packet : {huge_list, huge_string}) {
        // Both announced sizes lie below these limits, so it is the transport that must stop the
        // read, hence the other exception type.
        parlo::rpc::ReadLimits generous{200 * 1024 * 1024, 2 * 1024 * 1024};
        EXPECT_THROW(read_with<config::ConfigsResult>(packet, generous), TTransportException)
            << rpc_test::hex(packet);
    }
}

}  // namespace

// Limits of the protocols that read packets from the network.

#include <gtest/gtest.h>
#include <rpc/config_types.h>
#include <rpc/shared_types.h>
#include <thrift/protocol/TProtocolException.h>

#include "rpc_namespaces.h"
#include "rpc_test_support.h"

namespace {

using apache::thrift::protocol::TProtocolException;
using rpc_test::bytes;

constexpr parlo::rpc::ReadLimits kSmall{4, 2};

template <class Record>
void read_with(const std::string& packet, parlo::rpc::ReadLimits limits) {
    Record record;
    record.read(parlo::rpc::packet_reader(packet, limits).get());
}

TEST(RpcCompactProtocol, StringsAndContainersWithinTheLimitsRead) {
    EXPECT_NO_THROW(read_with<shared::Result>(bytes("15 00  18 04 61 62 63 64  00"), kSmall));
    EXPECT_NO_THROW(read_with<config::ConfigsResult>(
        bytes("15 00  18 00  19 2c 18 00 18 00 00 18 00 18 00 00  00"), kSmall));
}

TEST(RpcCompactProtocol, StringOrContainerBeyondTheLimitsOrThePacketFails) {
    const parlo::rpc::ReadLimits generous{200 * 1024 * 1024, 2 * 1024 * 1024};
    const struct {
        const char* name;
        std::string packet;
        parlo::rpc::ReadLimits limits;
    } cases[] = {
        {"string of 5 bytes", bytes("15 00  18 05 61 62 63 64 65  00"), kSmall},
        {"list of 3 entries", bytes("15 00  18 00  19 3c 18 00 18 00 00 18 00 18 00 00 18 00 18 00 00  00"),
         kSmall},
        // Announced in a few bytes: nothing is allocated for them.
        {"list of a million entries", bytes("15 00  18 00  19 fc c0 84 3d"), generous},
        {"string of 100 MiB", bytes("15 00  18 80 80 80 32"), generous},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_with<config::ConfigsResult>(c.packet, c.limits);
            ADD_FAILURE() << "read succeeded";
        } catch (const TProtocolException& e) {
            EXPECT_EQ(e.getType(), TProtocolException::SIZE_LIMIT);
        }
    }
}

}  // namespace

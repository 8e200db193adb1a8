// What reading a list may allocate: a list grows with the elements that arrive, never with the
// count a peer announces, and running out of memory fails the read with the protocol's exception.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <gtest/gtest.h>
#include <new>
#include <rpc/compact_protocol.h>
#include <rpc/enterprise_types.h>
#include <rpc/user_types.h>
#include <string>
#include <thrift/protocol/TProtocolException.h>

#include "../enterprise/enterprise_namespaces.h"
#include "allocation_watch.h"
#include "rpc_test_support.h"

namespace {

using apache::thrift::protocol::TProtocolException;
using rpc_test::bytes;

constexpr std::size_t kMiB = 1024 * 1024;
// Far below what sizing a list by its announced count would ask for, far above what reading
// element by element needs.
constexpr std::size_t kCeiling = 64 * kMiB;

// The compact protocol's unsigned varint.
std::string varint(uint32_t value) {
    std::string out;
    for (; value >= 0x80; value >>= 7) {
        out += static_cast<char>((value & 0x7f) | 0x80);
    }
    return out + static_cast<char>(value);
}

// The header of a list of `count` records (element type 12).
std::string record_list_header(uint32_t count) {
    return bytes("fc") + varint(count);
}

struct ReadResult {
    std::string failure;  // "TProtocolException <type>", another exception's kind, or empty
    std::size_t peak_growth = 0;
};

template <class Record>
ReadResult read_watched(const std::string& packet, parlo::rpc::ReadLimits limits) {
    ReadResult result;
    {
        Record record;
        auto protocol = parlo::rpc::packet_reader(packet, limits);
        rpc_test::AllocationWatch watch(kCeiling);
        try {
            record.read(protocol.get());
        } catch (const TProtocolException& e) {
            result.failure = "TProtocolException " + std::to_string(e.getType());
        } catch (const std::bad_alloc&) {
            result.failure = "std::bad_alloc";
        } catch (const std::exception& e) {
            result.failure = e.what();
        }
        result.peak_growth = watch.peak_growth();
    }
    return result;
}

std::string protocol_failure(TProtocolException::TProtocolExceptionType type) {
    return "TProtocolException " + std::to_string(type);
}

// A reply of about a megabyte announcing a million users, then zeros: each would be a record
// without its required fields. Sized by the announced count, the list alone would take hundreds
// of megabytes.
TEST(RpcListReadingMemory, MillionAnnouncedUsersFailWithinTheReplysSize) {
    std::string packet = bytes("15 00  18 00  19") + record_list_header(1'000'000);
    packet.resize(1'000'010, '\0');

    const ReadResult result = read_watched<user::UserInfosResult>(packet, parlo::rpc::kReplyLimits);
    EXPECT_EQ(result.failure, protocol_failure(TProtocolException::INVALID_DATA));
    EXPECT_LT(result.peak_growth, packet.size());
}

// The enterprise directory file may be as large as its i32 length says; a forged one of 20 MiB
// fails with the protocol's exception whether its records are empty or too many to hold.
TEST(RpcListReadingMemory, ForgedDirectoryFileFailsWithTheProtocolsException) {
    constexpr std::size_t file_size = 20 * kMiB;
    const std::string file_start = bytes("15 01  15 14  19");  // version, enterId, then the users
    const std::string member = bytes("15 14  15 c8 01  00");   // enterId 10, userNumber 100
    const uint32_t members = file_size / member.size();

    std::string empty_members = file_start + record_list_header(members);
    empty_members.resize(file_size, '\0');

    std::string many_members = file_start + record_list_header(members);
    many_members.reserve(file_size + 16);
    for (uint32_t i = 0; i < members; ++i) {
        many_members += member;
    }

    const struct {
        const char* name;
        const std::string& file;
        TProtocolException::TProtocolExceptionType failure;
    } cases[] = {
        {"members without their required fields", empty_members, TProtocolException::INVALID_DATA},
        {"more members than memory holds", many_members, TProtocolException::SIZE_LIMIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result =
            read_watched<enter::EnterFileInfoSearch>(c.file, parlo::rpc::kEnterpriseFileLimits);
        EXPECT_EQ(result.failure, protocol_failure(c.failure));
        EXPECT_LE(result.peak_growth, kCeiling);
    }
}

}  // namespace

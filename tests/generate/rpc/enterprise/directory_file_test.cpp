// The enterprise directory file: one EnterFileInfoSearch in the compact protocol, compressed in
// the zlib format inside the reply of downloadEnterFileSearch, with its length before
// compression beside it.

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <rpc/enterprise_types.h>
#include <stdexcept>
#include <string>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TTransportException.h>
#include <vector>
#include <zlib.h>

#include "enterprise_namespaces.h"
#include "rpc_test_support.h"

namespace {

using apache::thrift::protocol::TProtocolException;
using apache::thrift::transport::TTransportException;
using rpc_test::decode;
using rpc_test::encode;

// The reply of downloadEnterFileSearch carrying `file`.
enter::DownloadEnterFileResult download_reply(const enter::EnterFileInfoSearch& file) {
    std::string plain = encode(file);
    std::string packed(compressBound(plain.size()), '\0');
    uLongf packed_size = packed.size();
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                  reinterpret_cast<const Bytef*>(plain.data()), plain.size(), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    packed.resize(packed_size);
    enter::DownloadEnterFileResult reply;
    reply.__set_resultcode(200);
    reply.__set_result(packed);
    reply.__set_size(static_cast<int32_t>(plain.size()));
    return reply;
}

enter::EnterFileInfoSearch read_file(std::string_view plain, parlo::rpc::ReadLimits limits) {
    enter::EnterFileInfoSearch file;
    file.read(parlo::rpc::packet_reader(plain, limits).get());
    return file;
}

// What a client holding the reply's bytes reads from them.
enter::EnterFileInfoSearch unpack(const std::string& reply_bytes) {
    auto reply = decode<enter::DownloadEnterFileResult>(reply_bytes);
    std::string plain(static_cast<size_t>(reply.size), '\0');
    uLongf plain_size = plain.size();
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &plain_size,
                   reinterpret_cast<const Bytef*>(reply.result.data()), reply.result.size()) != Z_OK) {
        throw std::runtime_error("uncompress failed");
    }
    return read_file(plain, parlo::rpc::kEnterpriseFileLimits);
}

enter::DepartmentInfo department(std::string id, std::string name, std::string parent, int32_t sort_no) {
    enter::DepartmentInfo d;
    d.__set_deptId(std::move(id));
    d.__set_deptName(std::move(name));
    d.__set_parentId(std::move(parent));
    d.__set_sortNo(sort_no);
    return d;
}

enter::EnterUserInfo member_card(int32_t enter_id, int32_t user_number, std::string name) {
    enter::EnterUserInfo card;
    card.__set_enterId(enter_id);
    card.__set_userNumber(user_number);
    card.__set_realName(std::move(name));
    return card;
}

enter::DeptMemberInfo membership(int32_t enter_id, std::string dept_id, int32_t user_number,
                                 int32_t sort_no) {
    enter::DeptMemberInfo m;
    m.__set_enterId(enter_id);
    m.__set_deptId(std::move(dept_id));
    m.__set_userNumber(user_number);
    m.__set_sortNo(sort_no);
    return m;
}

enter::UserPublicInfoSearch public_card(int32_t user_number, std::string nick_name) {
    enter::UserPublicInfoSearch card;
    card.__set_userNumber(user_number);
    card.__set_nickName(std::move(nick_name));
    return card;
}

// The entries whose `parent` field names `parent_id`, in their sort order.
template <class Entry>
std::vector<const Entry*> under(const std::vector<Entry>& entries, std::string Entry::*parent,
                                const std::string& parent_id) {
    std::vector<const Entry*> found;
    for (const Entry& entry : entries) {
        if (entry.*parent == parent_id) {
            found.push_back(&entry);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry* a, const Entry* b) { return a->sortNo < b->sortNo; });
    return found;
}

// The directory as an outline: departments under their parents, then the members of each
// department, two blanks of indent per level; a member shows its real name and, after a
// slash, its public nick name.
class Outline {
public:
    explicit Outline(const enter::EnterFileInfoSearch& file) : file_(file) {
        for (const auto& card : file.users) {
            names_[card.userNumber] = card.realName;
        }
        for (const auto& card : file.userPublics) {
            names_[card.userNumber] += "/" + card.nickName;
        }
    }

    std::string below(const std::string& parent_id, int depth = 0) const {
        std::string indent(2 * depth, ' ');
        std::string out;
        for (const auto* d : under(file_.depts, &enter::DepartmentInfo::parentId, parent_id)) {
            out += indent + d->deptName + "\n" + below(d->deptId, depth + 1);
        }
        for (const auto* m : under(file_.deptUsers, &enter::DeptMemberInfo::deptId, parent_id)) {
            out += indent + names_.at(m->userNumber) + "\n";
        }
        return out;
    }

private:
    const enter::EnterFileInfoSearch& file_;
    std::map<int32_t, std::string> names_;
};

TEST(RpcEnterpriseDirectoryFile, EachEnterprisesFileDecodesToItsTree) {
    enter::EnterFileInfoSearch sales_co;
    sales_co.__set_version(4);
    sales_co.__set_enterId(10);
    sales_co.__set_users({member_card(10, 100, "Ann"), member_card(10, 101, "Bo"),
                          member_card(10, 102, "\xE9\x99\x88")});  // a UTF-8 name
    sales_co.__set_depts({department("2", "Support", "0", 2), department("1", "Sales", "0", 1),
                          department("3", "North", "1", 0)});
    sales_co.__set_deptUsers({membership(10, "1", 100, 0), membership(10, "3", 102, 2),
                              membership(10, "3", 101, 1), membership(10, "2", 102, 0)});
    sales_co.__set_userPublics({public_card(100, "ann"), public_card(101, "bo"), public_card(102, "chen")});

    enter::EnterFileInfoSearch small_co;
    small_co.__set_version(1);
    small_co.__set_enterId(11);
    small_co.__set_users({member_card(11, 100, "Ann")});
    small_co.__set_depts({department("1", "All", "0", 0)});
    small_co.__set_deptUsers({membership(11, "1", 100, 0)});

    const struct {
        const enter::EnterFileInfoSearch& written;
        std::string outline;
    } cases[] = {
        {sales_co,
         "Sales\n"
         "  North\n"
         "    Bo/bo\n"
         "    \xE9\x99\x88/chen\n"
         "  Ann/ann\n"
         "Support\n"
         "  \xE9\x99\x88/chen\n"},
        {small_co, "All\n  Ann\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.enterId);
        auto file = unpack(encode(download_reply(c.written)));
        EXPECT_EQ(file.enterId, c.written.enterId);
        EXPECT_EQ(file.version, c.written.version);
        EXPECT_EQ(file.users.size(), c.written.users.size());
        EXPECT_EQ(file.__isset.userPublics, c.written.__isset.userPublics);
        EXPECT_EQ(Outline(file).below("0"), c.outline);
    }
}

// The compact protocol's unsigned varint.
std::string varint(uint32_t value) {
    std::string out;
    for (; value >= 0x80; value >>= 7) {
        out += static_cast<char>((value & 0x7f) | 0x80);
    }
    return out + static_cast<char>(value);
}

// A file of no members whose only public card, user 100's, ends in an avatar: its length and
// bytes follow.
const std::string kFileUpToAnAvatar = rpc_test::bytes("15 01  15 00  19 0c  39 1c 15 c8 01 18 00 38");

TEST(RpcEnterpriseDirectoryFile, FileReadsBeyondTheBoundsOfAReply) {
    // An avatar larger than any string a reply may carry, built directly as bytes, since
    // every copy of it costs time.
    const uint32_t avatar_size = parlo::rpc::kReplyLimits.max_string_bytes + 1;
    std::string plain = kFileUpToAnAvatar;
    plain.reserve(plain.size() + avatar_size + 8);
    plain += varint(avatar_size);
    plain.append(avatar_size, 'a');
    plain += rpc_test::bytes("00  00");

    try {
        read_file(plain, parlo::rpc::kReplyLimits);
        ADD_FAILURE() << "read within a reply's bounds succeeded";
    } catch (const TProtocolException& e) {
        EXPECT_EQ(e.getType(), TProtocolException::SIZE_LIMIT);
    }
    auto file = read_file(plain, parlo::rpc::kEnterpriseFileLimits);
    ASSERT_EQ(file.userPublics.size(), 1u);
    EXPECT_EQ(file.userPublics[0].userNumber, 100);
    EXPECT_EQ(file.userPublics[0].avatar.size(), avatar_size);
}

TEST(RpcEnterpriseDirectoryFile, FileCutShortFails) {
    enter::EnterFileInfoSearch written;
    written.__set_users({member_card(10, 100, "Ann")});
    std::string plain = encode(written);
    plain.resize(plain.size() - 3);  // inside the member card
    EXPECT_THROW(read_file(plain, parlo::rpc::kEnterpriseFileLimits), TTransportException);
}

TEST(RpcEnterpriseDirectoryFile, StringAnnouncedBeyondTheFileFailsBeforeAllocating) {
    const std::string plain = kFileUpToAnAvatar + varint(1u << 30) + "aa";
    try {
        read_file(plain, parlo::rpc::kEnterpriseFileLimits);
        ADD_FAILURE() << "a gigabyte avatar was read from a few bytes";
    } catch (const TProtocolException& e) {
        EXPECT_EQ(e.getType(), TProtocolException::SIZE_LIMIT);
    }
}

}  // namespace

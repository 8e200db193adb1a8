/*
 * Checks the packet classes by themselves: the values a fresh packet starts with, what the copy
 * functions carry over or leave, and how state numbers map to operation codes. The first test
 * walks a table of type codes and factories, while the others build the classes they need
 * directly. The fixture puts a counting_im into the plugin services before a test body runs; the
 * state mapping test needs no services and uses no fixture.
 */
#include "talkpane/packets.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

#include "talkpane/util.h"
#include "talkpane_test_support.h"

using namespace qel::talkpane;

namespace {

class Packets : public ::testing::Test {
protected:
    // Must stay declared above services_: the lambda there takes its address, and since members
    // are destroyed in reverse order the pointer stays valid as long as services_ exists.
    counting_im im_;
    services_scope services_{[this] {
        plugin_services wanted;
        wanted.im = &im_;
        return wanted;
    }()};
};

// Holds a factory rather than a packet, so that a caller gets a new object, with its own id, from
// each call.
struct made_packet {
    int32_t type;
    std::function<packet_ptr()> make;
};

// Built on the first call and returned by reference. Codes have gaps (no row for 2 or 15) and the
// row order does not matter. A class without a row here is not covered by the test of fresh
// packets.
const std::vector<made_packet>& every_class() {
    static const std::vector<made_packet> classes = {
        {0, [] { return std::make_shared<packet_unknown>(); }},
        {1, [] { return std::make_shared<packet_message>(); }},
        {3, [] { return std::make_shared<packet_sign>(); }},
        {17, [] { return std::make_shared<packet_forward>(); }},
        {4, [] { return std::make_shared<packet_audio_offline>(); }},
        {5, [] { return std::make_shared<packet_video_offline>(); }},
        {6, [] { return std::make_shared<packet_position>(); }},
        {7, [] { return std::make_shared<packet_window_shake>(); }},
        {8, [] { return std::make_shared<packet_online_file>(); }},
        {9, [] { return std::make_shared<packet_offline_file>(); }},
        {10, [] { return std::make_shared<packet_group_send_file>(); }},
        {11, [] { return std::make_shared<packet_audio>(); }},
        {12, [] { return std::make_shared<packet_video>(); }},
        {13, [] { return std::make_shared<packet_link_share>(); }},
        {14, [] { return std::make_shared<packet_revoke_msg>(); }},
        {16, [] { return std::make_shared<packet_meeting>(); }},
        {18, [] { return std::make_shared<packet_user_define_video_meeting>(); }},
        {2000, [] { return std::make_shared<packet_biz_msg>(); }},
    };
    return classes;
}

TEST_F(Packets, FreshPacketsCarryTheUserAFreshIdAndTheDefaults) {
    // A set drops duplicates, so its final size shows whether two packets were given the same id.
    std::set<std::wstring> ids;
    for (const auto& [type, make] : every_class()) {
        const packet_ptr packet = make();
        // The checks below fail on the same source lines for each row; the trace adds the type
        // code to the message.
        SCOPED_TRACE(type);
        EXPECT_EQ(packet->PacketType, type);
        EXPECT_EQ(packet->SenderId, get_my_id());
        EXPECT_EQ(packet->SenderType, 1);
        EXPECT_FALSE(packet->MsgId.empty());
        ids.insert(packet->MsgId);
        EXPECT_TRUE(packet->IsSendOk);
        EXPECT_FALSE(packet->IsRecv || packet->IsSync || packet->IsSelfSync);
        EXPECT_EQ(packet->MsgTime, 0);
        EXPECT_TRUE(packet->SessionId.empty());
        EXPECT_EQ(packet->SessionType, 0);
    }
    // With 18 rows, two packets sharing an id would leave 17 entries.
    EXPECT_EQ(ids.size(), every_class().size());

    const auto renewed = std::make_shared<packet_window_shake>();
    // A copy of the text, since renew_msg_id() changes the id inside the same packet.
    const std::wstring first = renewed->MsgId;
    renewed->renew_msg_id();
    EXPECT_NE(renewed->MsgId, first);
}

TEST_F(Packets, ClassDefaults) {
    packet_message message;
    EXPECT_EQ(message.FontName, L"微软雅黑");
    EXPECT_EQ(message.FontSize, 14);
    EXPECT_EQ(packet_audio_offline().ReadState, 1);
    EXPECT_EQ(packet_video_offline().ReadState, 5);
    EXPECT_EQ(packet_online_file().OnlineState, 101);
    EXPECT_EQ(packet_online_file().Version, 1);
    EXPECT_EQ(packet_audio().OpCode, 1);
    EXPECT_TRUE(packet_video().IsRead);
    EXPECT_EQ(packet_meeting().MsgType, 16);
}

TEST_F(Packets, CopiesKeepWhatTheyDoNotOwn) {
    // The values differ from those of a fresh packet (SenderType 1, MsgTime 0, IsRecv false), so a
    // field that was not copied shows up as its default.
    auto source = std::make_shared<packet_sign>();
    source->SenderId = L"7";
    source->SenderType = 2;
    source->IsRecv = true;
    source->MsgTime = 99;
    source->SessionId = L"8";
    source->SessionType = 2;
    source->Bold = true;
    source->SignState = 4;
    source->Elements.emplace_back(std::wstring(L"hi"));

    packet_sign target;
    target.copy_sign_from(source.get());
    EXPECT_EQ(target.SenderId, L"7");
    EXPECT_EQ(target.MsgId, source->MsgId);
    EXPECT_EQ(target.SenderType, 1) << "the sender kind is not copied";
    EXPECT_TRUE(target.IsRecv);
    EXPECT_EQ(target.MsgTime, 99);
    EXPECT_EQ(target.SessionId, L"8");
    EXPECT_TRUE(target.Bold);
    EXPECT_EQ(target.SignState, 4);
    ASSERT_EQ(target.Elements.size(), 1u);
    EXPECT_EQ(target.Elements.front().text, source->Elements.front().text) << "element parts stay shared";

    // The forward parts are filled before the copy to prove that copying the message part leaves
    // them alone. The type code does change: the object is still a packet_forward, but carries the
    // source's code instead of its own 17.
    packet_forward forward;
    forward.ForwardHeader = {1, 2, 3};
    forward.ForwardItems.emplace_back(L"m", 1, parlo::types::SessionType::User, 2, 1,
                                      parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    forward.copy_message_from(source.get());
    EXPECT_EQ(forward.ForwardHeader, (forward_header{1, 2, 3}));
    EXPECT_EQ(forward.ForwardItems.size(), 1u);
    EXPECT_EQ(forward.PacketType, packet_type_sign) << "the header, type code included, is copied";

    packet_link_share link;
    // A null source is accepted and leaves the target as it was.
    link.copy_link_from(nullptr);
    EXPECT_TRUE(link.Title.empty());
}

// A worker stores the copy while the view goes on changing the original: same concrete type, same
// content, an object of its own.
TEST_F(Packets, FilePacketsAreCopiedByTheirOwnType) {
    // Takes the common base, so one helper fills both offline classes with the same values.
    auto offline = [](std::shared_ptr<packet_base_offline> file) -> packet_ptr {
        file->FileName = L"a.txt";
        file->FileSize = 20;
        file->FileUrl = L"http://x/a";
        file->FileMd5 = L"m";
        file->LocalPath = L"/tmp/a.txt";
        file->FileState = 4;
        file->FileId = L"f";
        file->DownloadFailed = 1;
        return file;
    };
    // The numbers 5, 6, 7 and 8 all differ, so two swapped fields would be noticed.
    auto online = std::make_shared<packet_online_file>();
    online->OnlineState = 107;
    online->Fid = L"fid";
    online->IsFolder = true;
    online->SrcFileName = L"s";
    online->DstFileName = L"d";
    online->IpAddress = L"ip";
    online->FileSize = 5;
    online->FileTime = 6;
    online->FileOffset = 7;
    online->Version = 8;
    const std::vector<packet_ptr> sources{offline(std::make_shared<packet_offline_file>()),
                                          offline(std::make_shared<packet_group_send_file>()), online};
    for (const auto& source : sources) {
        source->SessionId = L"9";
        source->SessionType = 2;
        source->MsgTime = 77;
        const packet_ptr copy = copy_file_packet(source);
        // ASSERT, because the lines below dereference the copy.
        ASSERT_NE(copy, nullptr) << source->PacketType;
        EXPECT_NE(copy.get(), source.get());
        // typeid of a dereferenced polymorphic pointer gives the concrete class, so a copy made as
        // some base class fails here even if its fields match.
        EXPECT_EQ(typeid(*copy), typeid(*source));
        EXPECT_EQ(copy->PacketType, source->PacketType);
        // A newly built packet gets an id of its own, so the copy has to take over the source's id
        // afterwards.
        EXPECT_EQ(copy->MsgId, source->MsgId);
        EXPECT_EQ(copy->SessionId, L"9");
        EXPECT_EQ(copy->MsgTime, 77);
        // Null for the online file, whose own fields are checked after the loop.
        if (const auto* file = dynamic_cast<const packet_base_offline*>(copy.get())) {
            EXPECT_EQ(file->FileName, L"a.txt");
            EXPECT_EQ(file->FileSize, 20);
            EXPECT_EQ(file->FileUrl, L"http://x/a");
            EXPECT_EQ(file->FileMd5, L"m");
            EXPECT_EQ(file->LocalPath, L"/tmp/a.txt");
            EXPECT_EQ(file->FileState, 4);
            EXPECT_EQ(file->FileId, L"f");
            EXPECT_EQ(file->DownloadFailed, 1);
        }
    }
    const packet_ptr online_copy = copy_file_packet(online);
    const auto* file = dynamic_cast<const packet_online_file*>(online_copy.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->OnlineState, 107);
    EXPECT_EQ(file->Fid, L"fid");
    EXPECT_TRUE(file->IsFolder);
    EXPECT_EQ(file->SrcFileName, L"s");
    EXPECT_EQ(file->DstFileName, L"d");
    EXPECT_EQ(file->IpAddress, L"ip");
    EXPECT_EQ(file->FileSize, 5);
    EXPECT_EQ(file->FileTime, 6);
    EXPECT_EQ(file->FileOffset, 7);
    EXPECT_EQ(file->Version, 8);

    EXPECT_EQ(copy_file_packet(std::make_shared<packet_message>()), nullptr) << "not a file packet";
    EXPECT_EQ(copy_file_packet(nullptr), nullptr);
}

TEST(PacketStates, OnlineStatesAndOperationValuesMapBothWays) {
    // Two runs of codes: 0 to 5 become 101 to 106, and 256 to 259 become 107 to 110.
    const std::pair<int32_t, int32_t> online[] = {{0, 101}, {1, 102},   {2, 103},   {3, 104},   {4, 105},
                                                  {5, 106}, {256, 107}, {257, 108}, {258, 109}, {259, 110}};
    for (const auto& [op_code, state] : online) {
        EXPECT_EQ(online_state_of_op_code(op_code), state) << op_code;
        EXPECT_EQ(op_code_of_online_state(state), op_code) << state;
    }
    // These sit just outside the two runs. An unknown code gives 0, but an unknown state gives -1,
    // because 0 is itself a valid operation code.
    for (int32_t op_code : {-1, 6, 255, 260}) EXPECT_EQ(online_state_of_op_code(op_code), 0) << op_code;
    for (int32_t state : {0, 100, 111}) EXPECT_EQ(op_code_of_online_state(state), -1) << state;

    // This mapping has no way back: 1, 2 and 3 become 2, 3 and 4, while 0, 4, 5 and -1 all give 0.
    const std::pair<int32_t, int32_t> offline[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 0}, {-1, 0}};
    for (const auto& [operation, state] : offline) EXPECT_EQ(file_state_of_offline_op(operation), state);
}

}  // namespace

/*
 * Checks the conversion between talk pane packets and SDK message contents in both directions,
 * down to the exact JSON text of the custom bodies. PacketToContent writes a packet, the content
 * is wrapped in a record with fixed ids and times, and ContentToPacket reads it back for
 * comparison. The custom sub-types run from one table, while the other kinds have cases of their
 * own. Bad input is covered too: some of it gives a null packet and some a packet with defaults. A
 * log attached by the fixture lets cases count the warnings of some fallbacks.
 */
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "interface/log_interface.h"
#include "line_log.h"
#include "talkpane/custom_bodies.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane_test_support.h"

using namespace qel::talkpane;
using namespace parlo::types;

namespace {

// The ids, the time and the send code are fixed because cases compare against them: 4321 comes
// back as SessionId, 1234 as SenderId, and send code 200 as a true IsSendOk. A case that needs
// another value changes the returned item.
std::shared_ptr<MessageItem> record(MessageType type, std::shared_ptr<MessageContent> content,
                                    SessionType session_type = SessionType::User) {
    auto item = std::make_shared<MessageItem>(L"msg-1", 4321, session_type, 1234, 1, type);
    item->content = std::move(content);
    item->msgTime = 1700000000123456;
    item->sendCode = 200;
    return item;
}

std::shared_ptr<MessageContent> custom(uint32_t sub_type, std::string body) {
    auto content = std::make_shared<MessageCustom>();
    content->customType = sub_type;
    content->data = std::move(body);
    return content;
}

class Conversion : public ::testing::Test {
protected:
    void SetUp() override { log_interface::instance()->attach(log_); }
    void TearDown() override { log_interface::instance()->detach(); }

    // A packet written to its SDK content and read back from a record holding that content.
    packet_ptr round_trip(const packet_ptr& packet, std::string* body = nullptr) {
        auto content = session_pack_manager::PacketToContent(packet);
        EXPECT_NE(content, nullptr);
        if (!content) return nullptr;
        if (auto* custom_body = dynamic_cast<MessageCustom*>(content.get()); custom_body && body)
            *body = custom_body->data;
        // Custom contents get the custom type and others are taken as rich text, so this helper
        // suits just these two kinds; the link, location and file cases build their records
        // themselves.
        const MessageType type = dynamic_cast<MessageCustom*>(content.get())
                                     ? MessageType::MSG_TYPE_CUSTOM
                                     : MessageType::MSG_TYPE_RICH_TEXT;
        return session_pack_manager::ContentToPacket(record(type, content));
    }

    // im_ stands before services_ because the scope's lambda takes its address; members are
    // destroyed in reverse order, so the scope ends while im_ still exists.
    counting_im im_;
    services_scope services_{[this] {
        plugin_services wanted;
        wanted.im = &im_;
        return wanted;
    }()};
    // gtest builds a new fixture for each test, so lines counted in one case do not add to the
    // next, and an expected 1 means one line from this case alone.
    line_log* log_ = new line_log;
};

// One custom sub-type: a filled packet, its expected body and a check that the packet read back
// equals it.
struct custom_case {
    const char* name;
    uint32_t sub_type;
    std::function<packet_ptr()> make;
    std::string body;
    std::function<void(const packet_ptr& written, const packet_ptr& read)> same;
};

// A cast to a reference throws std::bad_cast on the wrong class, which fails the test at that
// point; the pointer itself has to be checked for null beforehand.
template <class Packet>
const Packet& as(const packet_ptr& packet) {
    return dynamic_cast<const Packet&>(*packet);
}

// Built on the first call and kept for the program's life. The sub-types run from 1 to 6, which is
// why a later case can use 7 as an unknown one. The window shake has no fields to carry and
// therefore an empty body.
const std::vector<custom_case>& custom_cases() {
    static const std::vector<custom_case> cases = {
        {"online file", 1,
         [] {
             // An answered offer: the end states' paths are confined on reading.
             auto p = std::make_shared<packet_online_file>();
             // State 104 is written as op_code 3; the two numberings differ, so the body cannot be
             // compared with the field directly.
             p->OnlineState = 104;
             p->Fid = L"f-1";
             p->IsFolder = true;
             p->SrcFileName = L"报告.doc";
             p->DstFileName = L"/home/u/报告.doc";
             p->IpAddress = L"10.0.0.1:4000";
             // 5368709120 is 5 * 1024 * 1024 * 1024 and does not fit in 32 bits, so a size
             // narrowed on the way would show up here.
             p->FileSize = 5368709120;
             p->FileTime = 1700000000;
             p->FileOffset = 4096;
             p->Version = 2;
             return p;
         },
         R"({"op_code":3,"fid":"f-1","is_folder":1,"src_file_name":"报告.doc","dst_file_name":"/home/u/报告.doc",)"
         R"("ip_address":"10.0.0.1:4000","file_size":5368709120,"file_time":1700000000,"file_offset":4096,"version":2})",
         [](const packet_ptr& w, const packet_ptr& r) {
             const auto &a = as<packet_online_file>(w), &b = as<packet_online_file>(r);
             EXPECT_EQ(b.OnlineState, a.OnlineState);
             EXPECT_EQ(b.Fid, a.Fid);
             EXPECT_EQ(b.IsFolder, a.IsFolder);
             EXPECT_EQ(b.SrcFileName, a.SrcFileName);
             EXPECT_EQ(b.DstFileName, a.DstFileName);
             EXPECT_EQ(b.IpAddress, a.IpAddress);
             EXPECT_EQ(b.FileSize, a.FileSize);
             EXPECT_EQ(b.FileTime, a.FileTime);
             EXPECT_EQ(b.FileOffset, a.FileOffset);
             EXPECT_EQ(b.Version, a.Version);
         }},
        {"voice call", 2,
         [] {
             auto p = std::make_shared<packet_audio>();
             p->Calling = L"1234";
             p->OpCode = 2;
             p->CallTime = 61;
             return p;
         },
         R"({"calling":"1234","op_code":2,"time":61})",
         [](const packet_ptr& w, const packet_ptr& r) {
             EXPECT_EQ(r->PacketType, packet_type_audio);
             const auto &a = as<packet_media>(w), &b = as<packet_media>(r);
             EXPECT_EQ(b.Calling, a.Calling);
             EXPECT_EQ(b.OpCode, a.OpCode);
             EXPECT_EQ(b.CallTime, a.CallTime);
         }},
        {"video call", 3,
         [] {
             auto p = std::make_shared<packet_video>();
             p->Calling = L"99";
             p->OpCode = 4;
             p->CallTime = 0;
             return p;
         },
         R"({"calling":"99","op_code":4,"time":0})",
         [](const packet_ptr& w, const packet_ptr& r) {
             EXPECT_EQ(r->PacketType, packet_type_video);
             EXPECT_EQ(as<packet_media>(r).OpCode, as<packet_media>(w).OpCode);
             EXPECT_EQ(as<packet_media>(r).Calling, as<packet_media>(w).Calling);
         }},
        {"meeting", 4,
         [] {
             auto p = std::make_shared<packet_meeting>();
             // 3000000000 is above the signed 32-bit limit of 2147483647, so an id handled as
             // int32_t would come back wrong.
             p->MeetingId = 3000000000u;
             p->ImgUrl = L"http://x/p.png";
             p->Sender = L"1234";
             p->Op = 1;
             p->MsgType = 16;
             p->EnterId = 77;
             p->DeptId = -5;
             p->Timestamp = 1700000000123456;
             return p;
         },
         R"({"id":3000000000,"imgurl":"http://x/p.png","sender":"1234","op":1,"msgtype":16,"enterid":77,)"
         R"("deptid":-5,"timestamp":1700000000123456})",
         [](const packet_ptr& w, const packet_ptr& r) {
             const auto &a = as<packet_meeting>(w), &b = as<packet_meeting>(r);
             EXPECT_EQ(b.MeetingId, a.MeetingId);
             EXPECT_EQ(b.ImgUrl, a.ImgUrl);
             EXPECT_EQ(b.Sender, a.Sender);
             EXPECT_EQ(b.Op, a.Op);
             EXPECT_EQ(b.MsgType, a.MsgType);
             EXPECT_EQ(b.EnterId, a.EnterId);
             EXPECT_EQ(b.DeptId, a.DeptId);
             EXPECT_EQ(b.Timestamp, a.Timestamp);
         }},
        {"window shake", 5, [] { return std::make_shared<packet_window_shake>(); }, "",
         [](const packet_ptr&, const packet_ptr& r) { EXPECT_EQ(r->PacketType, packet_type_window_shake); }},
        {"web meeting signal", 6,
         [] {
             auto p = std::make_shared<packet_user_define_video_meeting>();
             p->VideoId = 42;
             p->OpCode = -3;
             return p;
         },
         R"({"VideoId":42,"OpCode":-3})",
         [](const packet_ptr& w, const packet_ptr& r) {
             EXPECT_EQ(as<packet_user_define_video_meeting>(r).VideoId,
                       as<packet_user_define_video_meeting>(w).VideoId);
             EXPECT_EQ(as<packet_user_define_video_meeting>(r).OpCode,
                       as<packet_user_define_video_meeting>(w).OpCode);
         }},
    };
    return cases;
}

TEST_F(Conversion, CustomBodiesAreCompactInKeyOrderAndReadBackEqual) {
    for (const auto& c : custom_cases()) {
        SCOPED_TRACE(c.name);
        const packet_ptr written = c.make();
        std::string body;
        auto content = session_pack_manager::PacketToContent(written);
        auto* custom_content = dynamic_cast<MessageCustom*>(content.get());
        ASSERT_NE(custom_content, nullptr);
        EXPECT_EQ(custom_content->customType, c.sub_type);
        EXPECT_EQ(custom_content->data, c.body);
        const packet_ptr read = round_trip(written, &body);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->PacketType, written->PacketType);
        c.same(written, read);
        // These values come from the record and not from the body, so they are the same for all
        // entries. The time 1700000000123456 must arrive unrounded.
        EXPECT_EQ(read->MsgId, L"msg-1");
        EXPECT_EQ(read->SessionId, L"4321");
        EXPECT_EQ(read->SenderId, L"1234");
        EXPECT_EQ(read->MsgTime, 1700000000123456);
        EXPECT_TRUE(read->IsSendOk);
    }
}

// The op codes tried here have no matching state and are read as state 0. Writing state 0 gives
// -1, which is again read as 0, so an idle file keeps its state both ways.
TEST_F(Conversion, OnlineStateOutsideTheTable) {
    for (const char* op_code : {"6", "255", "-1"}) {
        auto packet = session_pack_manager::ContentToPacket(
            record(MessageType::MSG_TYPE_CUSTOM, custom(1, std::string(R"({"op_code":)") + op_code + "}")));
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(as<packet_online_file>(packet).OnlineState, 0) << op_code;
    }
    auto idle = std::make_shared<packet_online_file>();
    idle->OnlineState = 0;
    auto content = session_pack_manager::PacketToContent(idle);
    // rfind with position 0 can match at the start alone, so it returns 0 when the body begins
    // with this prefix and npos otherwise.
    EXPECT_EQ(dynamic_cast<MessageCustom&>(*content).data.rfind(R"({"op_code":-1,)", 0), 0u);
}

// The receipt marker sits in extData and not in the content type: type 1 makes a sign packet, and
// the other extra texts tried below give an ordinary message.
TEST_F(Conversion, ReceiptsTravelAsRichTextWithTheirExtraText) {
    auto rich = std::make_shared<MessageRichText>();
    rich->items.emplace_back(std::wstring(L"收到请回复"));
    rich->extData = R"({"type":"1","signstat":2})";
    auto packet = session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_RICH_TEXT, rich));
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(packet->PacketType, packet_type_sign) << "a numeric string counts";
    EXPECT_EQ(as<packet_sign>(packet).SignState, 2);
    EXPECT_EQ(as<packet_sign>(packet).Elements.front().text, rich->items.front().text);

    auto back = session_pack_manager::PacketToContent(packet);
    // The string "1" from the input is written back as the number 1, so the text is produced anew
    // and not copied.
    EXPECT_EQ(back->extData, R"({"type":1,"signstat":2})");

    for (const char* extra : {"", "not json", R"({"type":2})", "[1]"}) {
        rich->extData = extra;
        auto plain = session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_RICH_TEXT, rich));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->PacketType, packet_type_message) << extra;
        EXPECT_EQ(dynamic_cast<packet_sign*>(plain.get()), nullptr);
    }
}

TEST_F(Conversion, BusinessBodies) {
    auto biz = std::make_shared<MessageBiz>();
    // Numbers and strings are accepted for each other here: msgType "3" becomes 3 and businessId 7
    // becomes the text 7.
    biz->body =
        LR"({"msgType":"3","noticeType":2,"bizTypeCode":"T1","eventCode":"E1","businessId":7,)"
        LR"("summary":"s","data":{ "a" : [1, 2], "b":"x" },"version":"v2","messageSource":"m",)"
        LR"("sendTime":1700000000000})";
    auto packet = session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_BIZ, biz));
    ASSERT_NE(packet, nullptr);
    const auto& read = as<packet_biz_msg>(packet);
    EXPECT_EQ(read.BizMsgType, 3);
    EXPECT_EQ(read.NoticeType, 2);
    EXPECT_EQ(read.BizTypeCode, L"T1");
    EXPECT_EQ(read.EventCode, L"E1");
    EXPECT_EQ(read.BusinessId, L"7");
    // data is an object and is kept as JSON text, serialised anew, so the spaces of the input are
    // gone.
    EXPECT_EQ(read.BizData, LR"({"a":[1,2],"b":"x"})");
    EXPECT_EQ(read.BizVersion, L"v2");
    EXPECT_EQ(read.SendTime, 1700000000000);

    // A readable body without data is refused and logged. The count is taken before the next body,
    // whose data is a string and not an object; that one is refused as well.
    biz->body = LR"({"msgType":1,"eventCode":"E1"})";
    EXPECT_EQ(session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_BIZ, biz)), nullptr);
    EXPECT_EQ(log_->count(L"session_pack_manager::ContentToPacket MSG_TYPE_BIZ not found data!"), 1);
    biz->body = LR"({"data":"text"})";
    EXPECT_EQ(session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_BIZ, biz)), nullptr);

    // Text that does not parse at all is handled differently from missing data: a packet comes
    // back with an empty event code and the record's message id.
    biz->body = L"not json";
    auto defaults = session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_BIZ, biz));
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(as<packet_biz_msg>(defaults).EventCode.empty());
    EXPECT_EQ(defaults->MsgId, L"msg-1");
    EXPECT_EQ(session_pack_manager::PacketToContent(defaults), nullptr)
        << "business messages are never written";
}

TEST_F(Conversion, RecordsThatGiveNoPacketOrDefaults) {
    // An unknown type still gives a packet, even with null content, but it does not take over the
    // record: the session stays empty and the message id is a different, non-empty one.
    auto unknown = record(MessageType::MSG_TYPE_UNKNOWN, nullptr);
    auto packet = session_pack_manager::ContentToPacket(unknown);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->PacketType, packet_type_unknown);
    EXPECT_TRUE(packet->SessionId.empty());
    EXPECT_NE(packet->MsgId, L"msg-1");
    EXPECT_FALSE(packet->MsgId.empty());
    EXPECT_EQ(log_->count(L"MessageType is Unknown!!!"), 1);

    // A file record needs a known session type; with Unknown it gives null, while
    // OfflineFileStatesOnTheWire reads the same kind from a Group session.
    auto file = std::make_shared<MessageOfflineFile>();
    EXPECT_EQ(session_pack_manager::ContentToPacket(
                  record(MessageType::MSG_TYPE_OFFLINE_FILE, file, SessionType::Unknown)),
              nullptr);
    EXPECT_EQ(session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_CUSTOM, custom(7, "{}"))),
              nullptr);
    // Unlike a business message, a custom body of this sub-type that does not parse gives no
    // packet.
    EXPECT_EQ(
        session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_CUSTOM, custom(1, "not json"))),
        nullptr);
    EXPECT_EQ(session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_CUSTOM, nullptr)), nullptr);
    EXPECT_EQ(session_pack_manager::ContentToPacket(record(MessageType::MSG_TYPE_TO_BIZ, nullptr)), nullptr);
    EXPECT_EQ(session_pack_manager::ContentToPacket(nullptr), nullptr);

    auto unsent = record(MessageType::MSG_TYPE_RECALL, std::make_shared<MessageRecall>());
    // record() sets 200, which counts as sent; 500 has to clear IsSendOk.
    unsent->sendCode = 500;
    EXPECT_FALSE(session_pack_manager::ContentToPacket(unsent)->IsSendOk);
}

TEST_F(Conversion, PacketsWithoutContentOrOfAnotherClass) {
    EXPECT_EQ(session_pack_manager::PacketToContent(std::make_shared<packet_unknown>()), nullptr);
    EXPECT_EQ(session_pack_manager::PacketToContent(std::make_shared<packet_revoke_msg>()), nullptr);
    auto mislabelled = std::make_shared<packet_window_shake>();
    // PacketType and class disagree here: the type asks for a link, the object is no link packet,
    // and the result is null. The 99 below matches no kind and gives null too.
    mislabelled->PacketType = packet_type_link;
    EXPECT_EQ(session_pack_manager::PacketToContent(mislabelled), nullptr);
    mislabelled->PacketType = 99;
    EXPECT_EQ(session_pack_manager::PacketToContent(mislabelled), nullptr);
}

TEST_F(Conversion, OfflineFileStatesOnTheWire) {
    // Pairs of packet state and expected wire operation. State 1 has no operation of its own and
    // falls back to 0 with a log line; state 0 maps to 0 without one, hence the count of 1 after
    // five conversions.
    const std::pair<int32_t, int32_t> states[] = {{0, 0}, {2, 1}, {3, 2}, {4, 3}, {1, 0}};
    for (const auto& [state, operation] : states) {
        auto packet = std::make_shared<packet_offline_file>();
        packet->FileState = state;
        auto content = session_pack_manager::PacketToContent(packet);
        EXPECT_EQ(dynamic_cast<MessageOfflineFile&>(*content).offlineOp, operation) << state;
    }
    EXPECT_EQ(log_->count(L"data_manager::FileRecStatus2OfflineOp default status=1"), 1);

    auto file = std::make_shared<MessageOfflineFile>();
    file->fileId = L"id";
    file->fileName = L"a.txt";
    file->fileSize = 10;
    // The way back: operation 3 gives state 4, the reverse of the table above, and 5, which the
    // table does not contain, gives 0.
    for (const auto& [operation, state] : {std::pair{3, 4}, {5, 0}}) {
        file->offlineOp = operation;
        auto packet = session_pack_manager::ContentToPacket(
            record(MessageType::MSG_TYPE_OFFLINE_FILE, file, SessionType::Group));
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->PacketType, packet_type_group_send_file);
        EXPECT_EQ(as<packet_base_offline>(packet).FileState, state) << operation;
    }
}

TEST_F(Conversion, OtherKindsBothWays) {
    auto link = std::make_shared<packet_link_share>();
    link->LinkKind = 1;
    link->Title = L"t";
    link->Text = L"x";
    link->ImageUrl = L"i";
    link->LinkUrl = L"l";
    link->From = L"f";
    // LinkExtra is set to show that it does not travel: the packet read back has it empty, while
    // the five fields above return unchanged.
    link->LinkExtra = L"local";
    auto read_link = session_pack_manager::ContentToPacket(
        record(MessageType::MSG_TYPE_LINK, session_pack_manager::PacketToContent(link)));
    const auto& l = as<packet_link_share>(read_link);
    EXPECT_EQ(std::vector<std::wstring>({l.Title, l.Text, l.ImageUrl, l.LinkUrl, l.From}),
              std::vector<std::wstring>({L"t", L"x", L"i", L"l", L"f"}));
    EXPECT_TRUE(l.LinkExtra.empty());

    auto place = std::make_shared<packet_position>();
    place->PlaceText = L"name";
    place->PlaceText2 = L"address";
    place->CoordA = 116.5;
    place->CoordB = 39.25;
    const packet_ptr read_place = session_pack_manager::ContentToPacket(
        record(MessageType::MSG_TYPE_LOCATION, session_pack_manager::PacketToContent(place)));
    const auto& p = as<packet_position>(read_place);
    EXPECT_EQ(p.PlaceText, L"name");
    EXPECT_EQ(p.PlaceText2, L"address");
    EXPECT_DOUBLE_EQ(p.CoordA, 116.5);
    EXPECT_DOUBLE_EQ(p.CoordB, 39.25);

    auto voice = std::make_shared<MessageAudioOffline>();
    voice->audioUrl = L"http://v";
    voice->duration = 9;
    auto item = record(MessageType::MSG_TYPE_AUDIO_OFFLINE, voice);
    // The read flag lives in the record's extendData and not in the content. Without it ReadState
    // is 3, and with IsRead true it is 1.
    EXPECT_EQ(as<packet_audio_offline>(session_pack_manager::ContentToPacket(item)).ReadState, 3);
    item->extendData = R"({"IsRead":true})";
    EXPECT_EQ(as<packet_audio_offline>(session_pack_manager::ContentToPacket(item)).ReadState, 1);
    EXPECT_EQ(as<packet_audio_offline>(session_pack_manager::ContentToPacket(item)).Duration, 9);

    // Call records take their read flag from the same extendData key, but here the number 1 is not
    // accepted in place of true, unlike the loose typing of the receipt and business fields.
    auto call = record(MessageType::MSG_TYPE_CUSTOM, custom(2, R"({"calling":"1","op_code":1,"time":0})"));
    call->extendData = R"({"IsRead":1})";
    EXPECT_FALSE(as<packet_media>(session_pack_manager::ContentToPacket(call)).IsRead)
        << "only the boolean true marks a call record read";
    call->extendData = R"({"IsRead":true})";
    EXPECT_TRUE(as<packet_media>(session_pack_manager::ContentToPacket(call)).IsRead);
}

}  // namespace

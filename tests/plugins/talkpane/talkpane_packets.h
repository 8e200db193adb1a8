#pragma once

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

#include "interface/notice_center_interface.h"
#include "talkpane/packets.h"
#include "talkpane/plugin_services.h"

// Packets of one-to-one chats with a sender, and the global data's event templates, as the
// plug-in's tests build them.
namespace talkpane_test {

using namespace qel::talkpane;
using parlo::types::RichTextElement;
using parlo::types::RichTextElementType;

// The mention of all members.
inline constexpr uint32_t everyone = 0xFFFFFFFFu;

template <class Packet>
std::shared_ptr<Packet> from(const std::wstring& sender) {
    auto packet = std::make_shared<Packet>();
    packet->SenderId = sender;
    packet->SessionId = sender == L"1001" ? L"7" : sender;
    packet->SessionType = 1;
    packet->MsgId = L"m-" + sender;
    return packet;
}

template <class Packet>
packet_ptr of_sender(const std::wstring& sender) {
    return from<Packet>(sender);
}

inline RichTextElement text_item(const std::wstring& text) {
    return RichTextElement(text);
}

inline RichTextElement image_item(const std::wstring& uri) {
    return RichTextElement(uri, 10, 10);
}

inline RichTextElement mention_item(uint32_t user) {
    RichTextElement item;
    item.type = RichTextElementType::At;
    item.at = std::make_shared<parlo::types::AtMessage>(parlo::types::AtMessage{user, L"", ""});
    return item;
}

inline RichTextElement face_item(const std::wstring& remark) {
    RichTextElement item;
    item.type = RichTextElementType::Face;
    item.face = std::make_shared<parlo::types::FaceMessage>(parlo::types::FaceMessage{1, remark, ""});
    return item;
}

inline std::shared_ptr<packet_message> rich_text(const std::wstring& sender,
                                                 std::initializer_list<RichTextElement> items) {
    auto packet = from<packet_message>(sender);
    packet->Elements.assign(items.begin(), items.end());
    return packet;
}

inline packet_ptr online_file(const std::wstring& sender, int32_t state) {
    auto packet = from<packet_online_file>(sender);
    packet->OnlineState = state;
    return packet;
}

inline packet_ptr offline_file(const std::wstring& sender, int32_t state) {
    auto packet = from<packet_offline_file>(sender);
    packet->FileState = state;
    return packet;
}

inline packet_ptr meeting(const std::wstring& sender, int32_t op) {
    auto packet = from<packet_meeting>(sender);
    packet->Op = op;
    return packet;
}

inline std::shared_ptr<packet_biz_msg> business(const std::wstring& sender, const std::wstring& code,
                                                const std::wstring& data) {
    auto packet = from<packet_biz_msg>(sender);
    packet->BizTypeCode = L"T";
    packet->EventCode = code;
    packet->BizData = data;
    return packet;
}

// Stores an event template of business type "T" in the global data's notice centre.
inline void add_event_template(const wchar_t* code, const wchar_t* format, int32_t reminder = 0) {
    auto* center = services().global_data->notice_center.get();
    qel::data::IEventTemplateInfo* templ = nullptr;
    ASSERT_TRUE(center->CreateEventTemplate(&templ));
    templ->eventCode->assign(code);
    templ->bizTypeCode->assign(L"T");
    templ->contentFormat->assign(format);
    templ->reminder = reminder;
    EXPECT_TRUE(center->InsertEventTemplate(templ));
    templ->release();
}

}  // namespace talkpane_test

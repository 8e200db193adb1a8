#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clocked_view_fixture.h"
#include "talkpane/richtext/bubble_chat_ctl.h"

namespace view_test {

using qel::talkpane::packet_ptr;
using namespace UiLib;
using namespace UiLib::RichUI;

// The bridge's clock, the messages it was asked about whether their receipt was signed (request
// ids 1, 2, ...) and the history pages it was asked for.
class view_im : public counting_im {
public:
    uint32_t GetExtendDataByIdAsync(const std::wstring& msg_id) override {
        asked.push_back(msg_id);
        return static_cast<uint32_t>(asked.size());
    }
    uint32_t GetMessageRecord(uint32_t, uint32_t, uint64_t, uint8_t, bool, bool, bool, bool) override {
        return ++pages_asked;
    }
    std::vector<std::wstring> asked;
    // The history pages asked for: each page's request id is its count.
    uint32_t pages_asked = 0;
};

class ChatView : public ClockedViewWindow<view_im> {
protected:
    void SetUp() override {
        ClockedViewWindow::SetUp();
        auto* root = window->find<CContainerUI>(L"root");
        // The live view's parent as the frame's skin has it: the bar lives there.
        root->SetName(L"Cntcefmsgout");
        root->Remove(view);
        chat = new CBubbleChatCtl;
        view = chat;
        root->Add(chat);
        chat->SetChatSession(0, L"7");
        layout();
    }
    std::shared_ptr<qel::talkpane::packet_message> text_from(const std::wstring& id, const std::wstring& sender,
                                                              uint64_t time, const std::wstring& words = L"你好") {
        auto packet = text_packet({text(words)});
        packet->MsgId = id;
        packet->SenderId = sender;
        packet->SessionId = L"7";
        packet->MsgTime = static_cast<int64_t>(time);
        return packet;
    }
    packet_ptr of_kind(int32_t kind, const std::wstring& id, uint64_t after = 0) {
        auto packet = std::make_shared<qel::talkpane::packet_unknown>();
        packet->PacketType = kind;
        packet->MsgId = id;
        packet->SenderId = L"7";
        packet->SessionId = L"7";
        packet->MsgTime = static_cast<int64_t>(base_ + after);
        return packet;
    }
    bool insert(const packet_ptr& packet, bool own = false, bool history = false) {
        const bool done = chat->InsertMessage(packet, own, true, history, true, true);
        layout();
        return done;
    }
    std::wstring rows() { return row_names(*chat); }
    bool at_bottom() const { return chat->GetScrollPos().cy == chat->GetScrollRange().cy; }

    CBubbleChatCtl* chat = nullptr;
};

}  // namespace view_test

// Confirming a receipt from the conversation view: the reply goes out as a receipt packet, and
// the receipt is stored as signed only when the service took the reply; a refused reply gives
// the confirm button back.
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <uitest/ui_driver.h>

#include "chat_view_fixture.h"
#include "interface/pub/chat_send_result.h"
#include "talkpane/richtext/sign_item.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/tracked_threads.h"

namespace {

using namespace view_test;
namespace spm = qel::talkpane::session_pack_manager;

// The bridge's side: the stored receipt, the messages sent (request ids 1, 2, ...) and the
// extend data of each message.
class receipt_im : public view_im {
public:
    std::shared_ptr<parlo::types::MessageItem> GetMessageById(const std::wstring& msg_id) override {
        if (msg_id != L"r1") return nullptr;
        auto message = std::make_shared<parlo::types::MessageItem>(
            L"r1", 7, parlo::types::SessionType::User, 7, 1, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        auto content = std::make_shared<parlo::types::MessageRichText>();
        content->items.push_back(parlo::types::RichTextElement(L"请确认"));
        content->extData = R"({"type":1,"signstat":0})";
        message->content = content;
        return message;
    }
    std::shared_ptr<parlo::types::MessageItem> CreateMessage(
        uint32_t session, uint32_t, std::shared_ptr<parlo::types::MessageContent> content) override {
        auto message = std::make_shared<parlo::types::MessageItem>(
            L"out-" + std::to_wstring(++created), session, parlo::types::SessionType::User, 1, 1,
            parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        message->content = content;
        return message;
    }
    uint32_t SendMessage(std::shared_ptr<parlo::types::MessageItem> message, uint32_t,
                         parlo::types::DeviceType) override {
        std::lock_guard guard(lock);
        sent.push_back(message);
        return static_cast<uint32_t>(sent.size());
    }
    std::string GetExtendDataById(const std::wstring& msg_id) override { return extend[msg_id]; }
    uint32_t UpdateExtendDataAsync(const std::wstring& msg_id, const std::string& data) override {
        extend[msg_id] = data;
        ++stored;
        return 1;
    }
    size_t sent_count() {
        std::lock_guard guard(lock);
        return sent.size();
    }

    std::mutex lock;
    std::vector<std::shared_ptr<parlo::types::MessageItem>> sent;
    std::map<std::wstring, std::string> extend;
    int stored = 0;
    int created = 0;
};

class ReceiptConfirm : public ClockedViewWindow<receipt_im> {
protected:
    void SetUp() override {
        ClockedViewWindow::SetUp();
        chat = new CBubbleChatCtl;
        window->find<CContainerUI>(L"root")->Add(chat);
        chat->SetChatSession(0, L"7");
        auto receipt = std::make_shared<qel::talkpane::packet_sign>();
        receipt->MsgId = L"r1";
        receipt->SenderId = L"7";
        receipt->SessionId = L"7";
        receipt->MsgTime = static_cast<int64_t>(base_) * 1000000;
        receipt->Elements.push_back(text(L"请确认"));
        chat->InsertMessage(receipt, false, true, false, true, false);
        layout();
        item = dynamic_cast<CSignItem*>(FindMsgItem(*chat, L"r1"));
    }
    void TearDown() override {
        qel::talkpane::worker_threads().join_all();
        ClockedViewWindow::TearDown();
    }
    // The confirm button pressed, and the reply handed to the bridge.
    uint32_t confirm() {
        RichItemNotify notify;
        notify.sender = item;
        notify.action = 0;
        notify.hit_kind = 7;
        notify.data = CSignItem::kConfirmButton;
        const size_t before = im_.sent_count();
        chat->OnItemEvent(notify);
        EXPECT_TRUE(uitest::pump_until([&] { return im_.sent_count() == before + 1; }, 5000));
        return static_cast<uint32_t>(im_.sent_count());
    }

    CBubbleChatCtl* chat = nullptr;
    CSignItem* item = nullptr;
};

TEST_F(ReceiptConfirm, ARefusedReplyGivesTheButtonBackAndAnAcceptedOneStoresTheReceiptAsSigned) {
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->FindConfirmButton(), nullptr);
    const uint32_t refused = confirm();
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled()) << "greyed out while the reply is under way";
    const auto& reply = im_.sent.back();
    ASSERT_NE(reply->content, nullptr);
    EXPECT_NE(reply->content->extData.find("\"type\":1"), std::string::npos) << "a receipt packet";
    EXPECT_NE(reply->content->extData.find("\"signstat\":1"), std::string::npos);
    EXPECT_EQ(im_.stored, 0) << "nothing stored before the service answered";

    qel::pub::ChatSendFailedImpl failure(refused, reply->msgId, 500, L"refused");
    spm::on_send_msg_failed(&failure);
    EXPECT_TRUE(item->FindConfirmButton()->IsEnabled());
    EXPECT_EQ(item->FindConfirmButton()->GetText().str(),
              CLanguageUI::GetString(L"frame_chat", L"chat_content_confirmsign").str());
    EXPECT_EQ(im_.stored, 0);
    EXPECT_EQ(im_.extend[L"r1"].find("IsSign"), std::string::npos);
    EXPECT_EQ(chat->pending_confirmations(), 0u);

    const uint32_t accepted = confirm();
    qel::pub::ChatSendSuccessImpl success(accepted, im_.sent.back()->msgId, static_cast<uint64_t>(im_.now));
    spm::on_send_msg_success(&success);
    ASSERT_TRUE(uitest::pump_until([&] { return im_.stored == 1; }));
    EXPECT_EQ(im_.extend[L"r1"], R"({"IsSign":true})");
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled());
}

}  // namespace

// Messages sent again from the conversation view. Confirming a receipt: the reply goes out as a
// receipt packet, and the receipt is stored as signed only when the service took the reply; a
// refused reply gives the confirm button back. A failed message resent takes its separator along.
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <uitest/ui_driver.h>

#include "chat_view_fixture.h"
#include "interface/pub/chat_send_result.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/sign_item.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/worker_threads.h"

namespace {

using namespace view_test;
namespace spm = qel::talkpane::session_pack_manager;

// The bridge's side: the stored receipt r1 and the plain text "plain", the messages sent (request
// ids 1, 2, ...) and the extend data of each message; it makes no message while `refuse_create`.
class receipt_im : public view_im {
public:
    // Both known messages carry the same text; the extData of r1 alone makes it a receipt. Any
    // other id gives nullptr, as for a message the bridge does not have.
    std::shared_ptr<parlo::types::MessageItem> GetMessageById(const std::wstring& msg_id) override {
        if (msg_id != L"r1" && msg_id != L"plain") return nullptr;
        auto message = std::make_shared<parlo::types::MessageItem>(
            msg_id, 7, parlo::types::SessionType::User, 7, 1, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        auto content = std::make_shared<parlo::types::MessageRichText>();
        content->items.push_back(parlo::types::RichTextElement(L"请确认"));
        if (msg_id == L"r1") content->extData = R"({"type":1,"signstat":0})";
        message->content = content;
        return message;
    }
    std::shared_ptr<parlo::types::MessageItem> CreateMessage(
        uint32_t session, uint32_t, std::shared_ptr<parlo::types::MessageContent> content) override {
        // Refuses before the counter moves, so the ids of the messages really made run on without
        // a gap: out-1, out-2.
        if (refuse_create) return nullptr;
        auto message = std::make_shared<parlo::types::MessageItem>(
            L"out-" + std::to_wstring(++created), session, parlo::types::SessionType::User, 1, 1,
            parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
        message->content = content;
        return message;
    }
    uint32_t SendMessage(std::shared_ptr<parlo::types::MessageItem> message, uint32_t,
                         parlo::types::DeviceType) override {
        // The reply can arrive from a worker thread while the test polls sent_count, so both take
        // the same lock.
        std::lock_guard guard(lock);
        sent.push_back(message);
        // The request id is the position in sent counted from 1. confirm relies on this to name
        // the request it caused.
        return static_cast<uint32_t>(sent.size());
    }
    std::string GetExtendDataById(const std::wstring& msg_id) override { return extend[msg_id]; }
    uint32_t UpdateExtendDataAsync(const std::wstring& msg_id, const std::string& data) override {
        extend[msg_id] = data;
        // Counts writes, not messages, so storing the same receipt twice would give 2.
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
    bool refuse_create = false;
};

class ReceiptConfirm : public ClockedViewWindow<receipt_im> {
protected:
    void SetUp() override {
        ClockedViewWindow::SetUp();
        chat = new CBubbleChatCtl;
        window->find<CContainerUI>(L"root")->Add(chat);
        chat->SetChatSession(0, L"7");
        // Needs the view to be in the window and its session set, since receipt inserts a row and
        // looks it up again.
        item = receipt(L"r1");
    }
    // A receipt row of another sender waiting for its confirmation.
    CSignItem* receipt(const std::wstring& msg_id) {
        auto packet = std::make_shared<qel::talkpane::packet_sign>();
        packet->MsgId = msg_id;
        packet->SenderId = L"7";
        packet->SessionId = L"7";
        // base_ is in seconds and is scaled to microseconds here, the unit the resend test also
        // uses for its packet.
        packet->MsgTime = static_cast<int64_t>(base_) * 1000000;
        packet->Elements.push_back(text(L"请确认"));
        chat->InsertMessage(packet, false, true, false, true, false);
        layout();
        return dynamic_cast<CSignItem*>(FindMsgItem(*chat, msg_id));
    }
    // Hands the view the notification of a click on the button without any mouse input. It does
    // not wait for the reply, which lets a test look at the button straight after a press that
    // sends nothing.
    void press_confirm(CSignItem* row) {
        RichItemNotify notify;
        notify.sender = row;
        notify.action = 0;
        notify.hit_kind = 7;
        notify.data = CSignItem::kConfirmButton;
        chat->OnItemEvent(notify);
    }
    void TearDown() override {
        // Joined before the base tears down, so that no send still under way runs into a window or
        // bridge being taken apart.
        qel::talkpane::worker_threads().join_all();
        ClockedViewWindow::TearDown();
    }
    // The confirm button pressed, and the reply handed to the bridge.
    uint32_t confirm() {
        // Taken before the press; the reply may be sent at once, and a count read later could
        // already include it.
        const size_t before = im_.sent_count();
        press_confirm(item);
        // The UI thread keeps pumping while it waits for the worker. EXPECT is used because the
        // ASSERT macros cannot stand in a function that returns a value.
        EXPECT_TRUE(uitest::pump_until([&] { return im_.sent_count() == before + 1; }, 5000));
        // Equals the request id SendMessage returned for this reply, as that is the size of sent
        // after the push: 1 for the first confirmation, 2 for the second.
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
    // Refers into the vector and holds only until another message is pushed. The second half of
    // the test therefore reads sent.back() again after its own confirm.
    const auto& reply = im_.sent.back();
    ASSERT_NE(reply->content, nullptr);
    EXPECT_NE(reply->content->extData.find("\"type\":1"), std::string::npos) << "a receipt packet";
    EXPECT_NE(reply->content->extData.find("\"signstat\":1"), std::string::npos);
    EXPECT_EQ(im_.stored, 0) << "nothing stored before the service answered";

    // The service's answer is made by hand and given straight to the session pack manager, with
    // the request id and message id of the reply it refuses.
    qel::pub::ChatSendFailedImpl failure(refused, reply->msgId, 500, L"refused");
    spm::on_send_msg_failed(&failure);
    EXPECT_TRUE(item->FindConfirmButton()->IsEnabled());
    EXPECT_EQ(item->FindConfirmButton()->GetText().str(),
              CLanguageUI::GetString(L"frame_chat", L"chat_content_confirmsign").str());
    EXPECT_EQ(im_.stored, 0);
    EXPECT_EQ(im_.extend[L"r1"].find("IsSign"), std::string::npos);
    // The refused request must be forgotten as well, or the view would go on waiting for an answer
    // that has already come.
    EXPECT_EQ(chat->pending_confirmations(), 0u);

    // A second press sends a new message with request id 2; the refused one is not reused.
    const uint32_t accepted = confirm();
    qel::pub::ChatSendSuccessImpl success(accepted, im_.sent.back()->msgId, static_cast<uint64_t>(im_.now));
    spm::on_send_msg_success(&success);
    // The write may follow the success call later, so it is awaited and not expected at once.
    ASSERT_TRUE(uitest::pump_until([&] { return im_.stored == 1; }));
    // Nothing was stored for r1 before, so the data holds this one field and nothing else.
    EXPECT_EQ(im_.extend[L"r1"], R"({"IsSign":true})");
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled());
}

TEST_F(ReceiptConfirm, AReplyThatCannotBeSentLeavesTheReceiptToConfirm) {
    // Each case stops the reply at a later step: no message found, a message without receipt data,
    // and a receipt for which CreateMessage gives nullptr.
    const struct {
        const wchar_t* msg_id;
        bool refuse_create;
        const char* why;
    } cases[] = {
        {L"gone", false, "the bridge lacks the message"},
        {L"plain", false, "the message is no receipt"},
        {L"r1", true, "the bridge makes no message of the reply"},
    };
    const std::wstring confirm_text = CLanguageUI::GetString(L"frame_chat", L"chat_content_confirmsign").str();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.why);
        // The rows for "gone" and "plain" are inserted as receipts all the same, so they show a
        // confirm button although the bridge knows better. r1 already has its row from SetUp.
        CSignItem* row = std::wstring(each.msg_id) == L"r1" ? item : receipt(each.msg_id);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->FindConfirmButton(), nullptr);
        im_.refuse_create = each.refuse_create;
        press_confirm(row);
        // Checked without pumping, so the button must be usable again by the time the press
        // returns.
        EXPECT_TRUE(row->FindConfirmButton()->IsEnabled()) << "still to confirm";
        EXPECT_EQ(row->FindConfirmButton()->GetText().str(), confirm_text);
        EXPECT_EQ(chat->pending_confirmations(), 0u);
    }
    im_.refuse_create = false;
    // The sentinel: a reply that can be sent goes out, and it is the only one.
    confirm();
    EXPECT_EQ(im_.sent_count(), 1u);
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled());
}

using Resend = ReceiptConfirm;

// The alias gives the test a suite name of its own on the same fixture, so the receipt row r1 from
// SetUp is in the list here too.
TEST_F(Resend, AResentMessageTakesTheSeparatorItStoodAloneUnder) {
    auto failed = std::make_shared<qel::talkpane::packet_message>();
    failed->MsgId = L"plain";
    failed->SenderId = L"1001";
    failed->SessionId = L"7";
    // 3600 seconds before r1, far enough for each of the two rows to stand under its own
    // separator.
    failed->MsgTime = (static_cast<int64_t>(base_) - 3600) * 1000000;
    failed->Elements.push_back(text(L"请确认"));
    ASSERT_TRUE(chat->InsertMessage(failed, true, false, true, true, false));
    layout();
    const auto separators = [&] {
        int count = 0;
        // Adds 1 for each row that is a CTimeItem and 0 for the others.
        for (int i = 0; i < chat->GetCount(); ++i) count += dynamic_cast<CTimeItem*>(chat->GetItemAt(i)) != nullptr;
        return count;
    };
    ASSERT_EQ(separators(), 2) << "an hour apart";

    RichItemNotify notify;
    // FindMsgItem gives another type than the notification's sender, so the row is cast to its
    // control.
    notify.sender = dynamic_cast<CControlUI*>(FindMsgItem(*chat, L"plain"));
    notify.action = 0;
    notify.hit_kind = 6;
    notify.data = L"resend";
    chat->OnItemEvent(notify);
    ASSERT_TRUE(uitest::pump_until([&] { return im_.sent_count() == 1; }));
    layout();
    EXPECT_NE(FindMsgItem(*chat, L"plain"), nullptr) << "shown again as sent now";
    // The resent row has left its old place an hour back, and the separator there had no other
    // row. Both messages now share the one that remains.
    EXPECT_EQ(separators(), 1) << "no separator is left over nothing";
}

}  // namespace

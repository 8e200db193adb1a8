// Confirming a receipt in the conversation view through the real bridge and SDK against the
// loopback service: the reply reaches the service as a receipt, and only the service's
// acceptance stores the receipt as signed.
#include "interface/pub/iim_im.h"
#include "send_bridge_fixture.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/sign_item.h"
#include "view_rows.h"

namespace {

using namespace talkpane_bridge;
using namespace UiLib::RichUI;

// Each match overwrites the one before, so the newest chat request wins; the result is empty if
// none arrived. Records marked as responses are skipped.
std::string last_chat(loopback::LongConnectionService& lc) {
    std::string message;
    for (const auto& record : lc.records())
        if (record.direction == LcRecord::Direction::received && !record.response &&
            record.command == proto::CID_SendMsg)
            message = record.message;
    return message;
}

TEST_F(SendThroughBridge, AReceiptIsStoredAsSignedOnlyWhenTheServiceTookTheReply) {
    auto& lc = bridge().lc;
    // The order matters: the first press below is answered with 500 and the second with 200.
    lc.on_request(proto::CID_SendMsg,
                  loopback::replies_in_turn({loopback::base_response_message(500, "refused"),
                                             loopback::base_response_message(200)}));
    auto* im = services().im;
    auto content = std::make_shared<parlo::types::MessageRichText>();
    content->items.emplace_back(L"请确认");
    // The receipt starts with signstat 0; the reply checked below carries 1.
    content->extData = R"({"type":1,"signstat":0})";
    const auto stored = im->CreateMessage(1001, 1, content);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(im->InsertMessage(stored));
    const std::wstring receipt_id = stored->msgId;

    CBubbleChatCtl view;
    view.SetChatSession(0, L"1001");
    // The view's packet takes the stored message's id, so that signing it can be looked up in the
    // store under receipt_id.
    auto receipt = std::make_shared<packet_sign>();
    receipt->MsgId = receipt_id;
    receipt->SenderId = L"1001";
    receipt->SessionId = L"1001";
    receipt->MsgTime = stored->msgTime;
    ASSERT_TRUE(view.InsertMessage(receipt, false, true, false, true, false));
    auto* item = dynamic_cast<CSignItem*>(FindMsgItem(view, receipt_id));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->FindConfirmButton(), nullptr);

    // The confirm button pressed; the id of the reply the view shows.
    auto confirm = [&] {
        // Counted before the press because the records keep earlier sends: the second press waits
        // for one more than the first left.
        const size_t before = sent_chats(lc);
        RichItemNotify notify;
        notify.sender = item;
        notify.action = 0;
        notify.hit_kind = 7;
        notify.data = CSignItem::kConfirmButton;
        view.OnItemEvent(notify);
        // EXPECT rather than ASSERT, since this lambda returns a value and ASSERT needs a void
        // function.
        EXPECT_TRUE(uitest::pump_until([&] { return sent_chats(lc) == before + 1; }, 10000));
        // The reply is the newest row in the view, so its id is the last one.
        return view_rows::message_ids(view).back();
    };
    const std::wstring refused = confirm();
    EXPECT_NE(last_chat(lc).find("\"signstat\":1"), std::string::npos) << "the reply is a confirmed receipt";
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled());
    // The plug-in learns of the refusal only when the recorded event is routed to it here, which
    // is why the button is still disabled just above.
    route_result(ev::EVT_SEND_MESSAGE_FAILED, refused);
    ASSERT_EQ(local_.count(events::EVT_CHAT_SEND_FAILED), 1);
    EXPECT_TRUE(item->FindConfirmButton()->IsEnabled()) << "the button is given back";
    // The key must be missing altogether; even a false IsSign would fail this.
    EXPECT_EQ(im->GetExtendDataById(receipt_id).find("IsSign"), std::string::npos);

    const std::wstring accepted = confirm();
    // The second press must send a new message: with a reused id, the two results could not be
    // told apart.
    ASSERT_NE(accepted, refused);
    route_result(ev::EVT_SEND_MESSAGE_SUCCESS, accepted);
    // The stored flag is polled for up to 10 seconds, as it need not be there as soon as the event
    // has been routed.
    ASSERT_TRUE(uitest::pump_until(
        [&] { return im->GetExtendDataById(receipt_id).find("\"IsSign\":true") != std::string::npos; },
        10000));
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled());
}

}  // namespace

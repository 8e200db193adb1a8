// The chat window against the local service's routing with a second client at the other end:
// what the other client sends and recalls reaches the open conversation, a recall the service
// finds too late changes nothing on either side, its 20-MiB offline file lands whole in the
// receive folder, and a file it sent stays received, in its conversation's file list too, when the
// conversation is opened again.
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <peers/loopback/file_store.h>
#include <uitest/ui_driver.h>

#include "chat_routing_fixture.h"
#include "close_chat_window.h"
#include "interface/directory_interface.h"
#include "interface/pub/chat_send_result.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/worker_threads.h"
#include "view_rows.h"

namespace {

using namespace chat_routing;

TEST_F(ChatRouting, TheOtherClientsMessageAndItsRecallReachTheOpenConversation) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    const auto [id, time] = peer_sends("你好，世界");
    ASSERT_FALSE(id.empty());
    deliver_message(widen(id), parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    auto& peer_view = view(0, kPeer);
    auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(peer_view, widen(id)));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->TextUnits(), QString::fromStdWString(L"你好，世界"));
    EXPECT_EQ(view_rows::message_ids(peer_view), std::vector<std::wstring>{widen(id)});

    EXPECT_EQ(peer_->report("recall " + id, "recalled " + id), (std::vector<std::string>{"recalled", id, "200"}));
    deliver_message(widen(id), parlo::types::MessageType::MSG_TYPE_RECALL);
    EXPECT_NE(dynamic_cast<UiLib::RichUI::CRevokeMsgItem*>(UiLib::RichUI::FindMsgItem(peer_view, widen(id))), nullptr)
        << "the recall line took the bubble's place";
    EXPECT_EQ(view_rows::notice_texts(peer_view), std::vector<std::wstring>{L"张晓明 撤回了一条消息"});
}

TEST_F(ChatRouting, ARecallPastTheServicesLimitLeavesTheBubbleOnBothSides) {
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    const size_t records_before = bridge().lc.records().size();
    frame(0, kPeer)->SetInputText(L"晚了");
    ASSERT_TRUE(frame(0, kPeer)->DoSendMessage());
    const auto sent = received_after(records_before, proto::CID_SendMsg);
    proto::SendMsgRequest request;
    ASSERT_TRUE(sent && sent->read(request));
    const std::string id = request.payload().msg_id();
    ASSERT_NE(peer_->wait_prefix("received " + id), "") << "the peer got the message";
    // The bubble offers its recall only once the send is confirmed: the peer may hold the
    // message before this side has heard the service's answer.
    deliver(ev::EVT_SEND_MESSAGE_SUCCESS, [&](const bridge_test::HostEvent& event) {
        const auto* success = static_cast<qel::pub::ChatSendSuccessImpl*>(
            static_cast<qel::pub::IChatSendSuccess*>(event.obj1.get()));
        return success && widen(id) == success->msgId->c_str();
    });

    ahead_ = ahead_.load() + std::chrono::microseconds(std::chrono::minutes(11));
    qel::talkpane::session_pack_manager::revoke_message(widen(id), qel::e_single_chat, kPeer, 9);
    int32_t code = 0;
    deliver(ev::EVT_RECALL_MESSAGE_RESULT, [&](const bridge_test::HostEvent& event) {
        const auto* result =
            event.obj2 ? static_cast<qel::pub::RevokeMessageImpl*>(static_cast<qel::pub::IRevokeMessage*>(event.obj2.get()))
                       : nullptr;
        if (!result || result->msgId != widen(id)) return false;
        code = result->code;
        return true;
    });
    EXPECT_EQ(code, static_cast<int32_t>(loopback::kRecallTooLate));
    EXPECT_NE(dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(view(0, kPeer), widen(id))), nullptr);
    EXPECT_TRUE(view_rows::notice_texts(view(0, kPeer)).empty());
    peer_->command("stored " + id);
    const auto stored = words(peer_->wait_prefix("stored " + id));
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[2], "1") << "the peer keeps the message, not a recall";
}

TEST_F(ChatRouting, TheOtherClientsTwentyMebibyteOfflineFileIsReceivedWhole) {
    const std::filesystem::path into = folder_.path() / "received";
    std::string pattern(20u << 20, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    const std::string bytes = distinct(std::move(pattern));
    std::wstring id;
    ASSERT_NO_FATAL_FAILURE(receive_peers_file(into, "report.bin", bytes, id));
    EXPECT_EQ(peers::loopback::md5_hex(read_all(into / "report.bin")), peers::loopback::md5_hex(bytes));
}

// With 自动接收同事发送的文件 chosen, a file from a colleague (an employee of an enterprise the
// directory knows) is received without a click.
TEST_F(ChatRouting, AColleaguesFileIsReceivedWithoutAClickWhenColleaguesFilesAreTakenAutomatically) {
    auto& data = *qel::talkpane::services().global_data;
    {
        data.cfg_mgr->lock();
        data.cfg_mgr->recv_file_all = 0;
        data.cfg_mgr->recv_file_colleauge = 1;
        data.cfg_mgr->recv_file_friend = 0;
        data.cfg_mgr->unlock();
    }
    qel::glb::ienterprise_info* company = data.enterprise_mgr->add_ent(70007, false);
    ASSERT_NE(company, nullptr);
    company->add_emp(7, nullptr, 0, 0, L"", nullptr);
    const std::filesystem::path into = folder_.path() / "received";
    const std::string bytes = distinct("the colleague's plan");
    std::wstring id;
    ASSERT_NO_FATAL_FAILURE(peer_sends_file(into, "plan.txt", bytes, id));
    EXPECT_TRUE(uitest::pump_until([&] { return read_all(into / "plan.txt") == bytes && !transfer_list(); }, 60000))
        << "received without a click";
    company->remove_emp(7);
    data.cfg_mgr->lock();
    data.cfg_mgr->recv_file_colleauge = 0;
    data.cfg_mgr->unlock();
}

// The conversation opened again reads the message from the store, as after a restart: the card
// shows where the file was saved instead of offering it for download again.
TEST_F(ChatRouting, AReceivedFileStaysReceivedWhenTheConversationIsOpenedAgain) {
    const std::filesystem::path into = folder_.path() / "received";
    const std::string bytes = distinct("minutes of the meeting");
    std::wstring id;
    ASSERT_NO_FATAL_FAILURE(receive_peers_file(into, "minutes.txt", bytes, id));
    ASSERT_EQ(read_all(into / "minutes.txt"), bytes);
    // The finished file is stored by a worker.
    qel::talkpane::worker_threads().join_all();
    // The offer and its download are two stored rows of the file; the list the conversation's
    // file panel reads holds it once, as downloaded (the conversation's other files aside).
    qel::kx::ivec_dll* listed = nullptr;
    ASSERT_TRUE(qel::talkpane::services().recv_file_records->get_records_by_user_id(kPeer, 0, &listed));
    std::vector<std::wstring> rows;
    for (auto* item : *listed->data()) {
        const auto* row = static_cast<qel::data::irecv_file_info*>(item);
        if (row->msgid->c_str() == id)
            rows.push_back(std::to_wstring(row->status) + L" " + row->download_path->c_str());
    }
    listed->release();
    EXPECT_EQ(rows, std::vector<std::wstring>{L"4 " + into.wstring() + L"/"});

    close_chat_window();
    // The first opening's page may hold the message too (read after the file came), and a page
    // goes only to the window that asked for it: only the new window's page is delivered.
    bridge().bridge.host().clear_events();
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    deliver(ev::EVT_GET_MESSAGE_RECORD_SUCCESS, [&](const bridge_test::HostEvent& event) {
        if (!event.obj2) return false;
        for (const auto& message : static_cast<qel::pub::GetMsgRecordInfoImpl*>(
                                       static_cast<qel::pub::IGetMsgRecordInfo*>(event.obj2.get()))
                                       ->messages)
            if (message->msgId == id) return true;
        return false;
    });
    UiLib::RichUI::CFileRichItem* card = nullptr;
    ASSERT_TRUE(uitest::pump_until([&] {
        card = dynamic_cast<UiLib::RichUI::CFileRichItem*>(UiLib::RichUI::FindMsgItem(view(0, kPeer), id));
        return card != nullptr;
    })) << "the conversation shows the file's message again";
    EXPECT_EQ(card->Description(), L"文件已成功接收，保存在 " + (into / "minutes.txt").wstring());
}

}  // namespace

// Recalls in place of their bubble, the announcement of a message the frame does not insert, and
// a user's new name or picture on his rows.
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <list>
#include <thread>
#include <uilib/dispatcher.h>
#include <uitest/ui_driver.h>

#include "chat_view_fixture.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/richtext/text_matches.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using view_test::ChatView;

std::wstring text_of(CControlUI* item) {
    return item ? std::wstring(item->GetText().GetData()) : L"<none>";
}

TEST_F(ChatView, ARecallTakesTheBubblesPlaceAndAnOwnRecallIsWordedAsOwn) {
    insert(text_from(L"a", L"7", base_));
    insert(text_from(L"b", L"7", base_ + 10));
    insert(text_from(L"c", L"7", base_ + 20));
    // T is the separator. The three messages are ten seconds apart and share it, which makes a, b
    // and c the rows 1, 2 and 3.
    ASSERT_EQ(rows(), L"T a b c ");
    auto recall = of_kind(14, L"b");
    ASSERT_TRUE(insert(recall));
    // The recall line keeps the id of the message it replaces, so the row string is the same as
    // before. Only the type of row 2 tells that the bubble is gone.
    EXPECT_EQ(rows(), L"T a b c ");
    auto* line = dynamic_cast<CRevokeMsgItem*>(chat->GetItemAt(2));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(text_of(line), L"7 撤回了一条消息");

    // This path takes just the message and the session id and words the recall as the user's own,
    // even though c was inserted as sent by 7.
    chat->OnRevokeMessage(L"c", L"7");
    ASSERT_NE(dynamic_cast<CRevokeMsgItem*>(chat->GetItemAt(3)), nullptr);
    EXPECT_EQ(text_of(chat->GetItemAt(3)), L"你撤回了一条消息");

    auto* log = new line_log;
    log_interface::instance()->attach(log);
    // An empty message id and an empty session id are each turned away with a log line of their
    // own, and neither call touches a row.
    chat->OnRevokeMessage(L"", L"7");
    chat->OnRevokeMessage(L"a", L"");
    // Both counts are read before the detach; the test neither uses nor deletes the log after it.
    EXPECT_EQ(log->count(L"CBubbleChatCtl::OnRevokeMessage msgId is null!"), 1);
    EXPECT_EQ(log->count(L"CBubbleChatCtl::OnRevokeMessage sSessionId is null!"), 1);
    log_interface::instance()->detach();
    EXPECT_EQ(rows(), L"T a b c ");
}

TEST_F(ChatView, AnAnnouncedMessageShowsTheBarAndAnUnknownSessionTypeOnlyLogs) {
    auto packet = text_from(L"n", L"7", base_);
    // 3 is a session type this call does not know, while 1 further down is accepted. The same
    // packet serves both halves.
    packet->SessionType = 3;
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    chat->ShowSessionListUpdate(L"摘要", packet);
    EXPECT_EQ(log->count(L"CBubbleChatCtl::ShowSessionListUpdate unknown sessionType=3!"), 1);
    log_interface::instance()->detach();
    EXPECT_EQ(chat->new_msg_tip(), nullptr);
    EXPECT_FALSE(chat->newest_reached()) << "bottom paging is enabled all the same";

    packet->SessionType = 1;
    chat->ShowSessionListUpdate(L"摘要", packet);
    ASSERT_NE(chat->new_msg_tip(), nullptr);
    EXPECT_EQ(chat->new_msg_tip()->MsgId(), L"n");
    chat->SetScrollPos(SIZE{0, 0});
    // Message n was announced but never inserted, so the recall finds no bubble and has to match
    // the bar by its message id.
    insert(of_kind(14, L"n"));
    EXPECT_EQ(chat->new_msg_tip(), nullptr) << "the recall of the announced message removes the bar";
}

TEST_F(ChatView, ANewNameRenamesTheUsersBubblesAndTheMentionsOfOthersAndANewPictureOnlyHisAvatars) {
    chat->SetChatSession(3, L"7");
    insert(text_from(L"by8", L"8", base_));
    // Member 9 mentions member 8 under the old name. One rename of 8 therefore has to reach two
    // bubbles in different ways: the head of his own, and a piece inside that of 9.
    auto mentioning = view_test::text_packet({view_test::text(L"看 "), view_test::mention(8, L"老名")});
    mentioning->MsgId = L"by9";
    mentioning->SenderId = L"9";
    mentioning->SessionId = L"7";
    mentioning->MsgTime = static_cast<int64_t>(base_ + 10);
    insert(mentioning);
    // Despite its name, mine is the bubble of member 9 that holds the mention, and his is the one
    // of member 8.
    auto* mine = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"by9"));
    auto* his = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"by8"));
    ASSERT_TRUE(mine && his);

    // An empty name or an empty user id is refused with false and changes nothing.
    EXPECT_FALSE(chat->UpdateUserName(L"8", L""));
    EXPECT_FALSE(chat->UpdateUserName(L"", L"新名"));
    EXPECT_TRUE(chat->UpdateUserName(L"8", L"新名"));
    EXPECT_EQ(his->Head().m_sNick, L"新名");
    // The name is kept twice, in the head and on the row itself, and a rename has to bring both up
    // to date.
    EXPECT_EQ(his->m_sSenderName, L"新名");
    EXPECT_NE(mine->Head().m_sNick, L"新名");
    bool renamed = false;
    // The flag takes the result of the last mention met, which is enough as this bubble holds just
    // one.
    for (const auto& [position, piece] : mine->Pieces())
        if (auto* at = dynamic_cast<CAtOleImpl*>(piece.get())) renamed = at->text() == L"@新名";
    EXPECT_TRUE(renamed) << "the mention in another member's bubble";

    EXPECT_FALSE(chat->UpdateUserHead(L"8", L""));
    EXPECT_TRUE(chat->UpdateUserHead(L"8", L"/faces/8.png"));
    EXPECT_EQ(his->Head().m_sHeadImage, L"/faces/8.png");
    EXPECT_NE(mine->Head().m_sHeadImage, L"/faces/8.png");

    // A worker's rename is refused; handed to the UI thread it renames.
    bool answered = true;
    // The join ends the worker before answered is read, so the two threads never touch it at the
    // same time.
    std::thread([&] { answered = chat->UpdateUserName(L"9", L"九"); }).join();
    EXPECT_FALSE(answered);
    EXPECT_NE(mine->Head().m_sNick, L"九");
    // The posted lambda runs after the thread has ended. It reaches chat through the fixture's
    // this pointer and no local of the worker, so nothing it uses is gone by then.
    std::thread([&] { UiLib::Dispatcher::Post([&] { chat->UpdateUserName(L"9", L"九"); }); }).join();
    EXPECT_TRUE(uitest::pump_until([&] { return mine->Head().m_sNick == L"九"; }));
}

TEST_F(ChatView, ARecallLineOfAnotherUserTakesHisNewName) {
    insert(text_from(L"x", L"7", base_));
    // The line still answers to the id x and belongs to sender 7, which is how the rename below
    // finds it.
    insert(of_kind(14, L"x"));
    EXPECT_TRUE(chat->UpdateUserName(L"7", L"七"));
    EXPECT_EQ(text_of(FindMsgItem(*chat, L"x")), L"七 撤回了一条消息");
}

TEST_F(ChatView, SendingBecomesSentOnTheLastRowOfTheIdAndAFileCardFollowsItsTransfer) {
    namespace local = qel::talkpane::events;
    auto& centre = qel::talkpane::get_event_center();
    insert(text_from(L"s", L"1001", base_), true);
    auto* bubble = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"s"));
    ASSERT_NE(bubble, nullptr);
    // The event carries only the message id; the row found by it goes to the sending state and
    // starts its animation.
    centre.SendEvent(local::EVT_CHAT_PACKET_INSERT, 0, 0, std::make_shared<std::wstring>(L"s"));
    EXPECT_EQ(bubble->GetSendState(), send_state_sending);
    EXPECT_TRUE(bubble->IsAnimating());
    // Same id but five seconds later, so the row's time shows whether it was taken over from the
    // confirmed packet.
    auto confirmed = text_from(L"s", L"1001", base_ + 5);
    centre.SendEvent(local::EVT_CHAT_SEND_SUCCEEDED, 0, 0, std::make_shared<std::wstring>(L"7"), confirmed);
    EXPECT_EQ(bubble->GetSendState(), send_state_sent);
    EXPECT_FALSE(bubble->IsAnimating());
    EXPECT_EQ(bubble->m_nMsgTime, static_cast<int64_t>(base_ + 5)) << "the service's time";

    auto file = std::make_shared<qel::talkpane::packet_offline_file>();
    file->MsgId = L"file";
    file->SessionId = L"7";
    file->SenderId = L"7";
    file->MsgTime = static_cast<int64_t>(base_ + 10);
    file->FileName = L"a.txt";
    // State 3 is worded as a cancelled transfer and state 4 below as a received one, which also
    // names the local path.
    file->FileState = 3;
    insert(file);
    auto* card = dynamic_cast<CFileRichItem*>(FindMsgItem(*chat, L"file"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Description(), L"已取消接收文件");
    auto received = std::make_shared<qel::talkpane::packet_offline_file>();
    received->copy_from(file.get());
    received->FileName = L"a.txt";
    received->FileState = 4;
    received->LocalPath = L"/tmp/a.txt";
    centre.SendEvent(local::EVT_OFFLINE_FILE_DOWNLOADED, 0, 0, received);
    // Comparing the pointer proves that the row object itself survived; a row replaced by a new
    // one with the same text would fail here.
    EXPECT_EQ(FindMsgItem(*chat, L"file"), card) << "refreshed in place";
    EXPECT_EQ(card->Description(), L"文件已成功接收，保存在 /tmp/a.txt");
    // The packet is now of session 8 and back in state 3. Were the session not checked, the card
    // would change to the cancelled wording.
    received->SessionId = L"8";
    received->FileState = 3;
    centre.SendEvent(local::EVT_OFFLINE_FILE_DOWNLOADED, 0, 0, received);
    EXPECT_EQ(card->Description(), L"文件已成功接收，保存在 /tmp/a.txt") << "another conversation's file";
}

TEST_F(ChatView, PicturesThatDidNotUploadShowTheFailureMarkAndMatchRecordsBecomeLivePieces) {
    namespace local = qel::talkpane::events;
    auto& centre = qel::talkpane::get_event_center();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<parlo::types::RichTextElement> elements;
    std::vector<std::wstring> paths;
    for (const char* name : {"a.png", "b.png"}) {
        paths.push_back(folder.filePath(QString::fromLatin1(name)).toStdWString());
        // Real files are written so that both pictures load; the failure mark can then come only
        // from the event.
        QImage(20, 20, QImage::Format_RGB32).save(QString::fromStdWString(paths.back()));
        parlo::types::RichTextElement element;
        element.type = parlo::types::RichTextElementType::Image;
        element.image = std::make_shared<parlo::types::ImageMessage>(parlo::types::ImageMessage{paths.back(), 20, 20, {}});
        elements.push_back(element);
    }
    auto pictures = view_test::text_packet(elements);
    pictures->MsgId = L"up";
    pictures->SenderId = L"1001";
    pictures->SessionId = L"7";
    pictures->MsgTime = static_cast<int64_t>(base_);
    insert(pictures, true);
    auto* bubble = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"up"));
    ASSERT_NE(bubble, nullptr);
    // Collects the states in the order of the pieces, so index 0 is a.png and index 1 is b.png.
    const auto states = [&] {
        std::vector<picture_state> found;
        for (const auto& [position, piece] : bubble->Pieces())
            if (auto* picture = dynamic_cast<CImageOLEImpl*>(piece.get())) found.push_back(picture->load_state());
        return found;
    };
    ASSERT_EQ(states(), (std::vector<picture_state>{picture_loaded, picture_loaded}));
    // Names only b.png, so the event for "up" must leave a.png loaded and not mark the whole
    // message.
    const auto failed = std::make_shared<std::list<std::wstring>>(std::list<std::wstring>{paths[1]});
    centre.SendEvent(local::EVT_CHAT_PICTURE_UPLOAD_FAILED, 0, 0, std::make_shared<std::wstring>(L"other"), failed);
    EXPECT_EQ(states(), (std::vector<picture_state>{picture_loaded, picture_loaded})) << "another message";
    centre.SendEvent(local::EVT_CHAT_PICTURE_UPLOAD_FAILED, 0, 0, std::make_shared<std::wstring>(L"up"), failed);
    EXPECT_EQ(states(), (std::vector<picture_state>{picture_loaded, picture_failed}));

    insert(text_from(L"t", L"7", base_ + 10, L"叫我小明吧"));
    auto* text = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"t"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->Matches().empty());
    auto match = std::make_shared<MatchInfo>();
    // Start and length count characters from 0: in 叫我小明吧 position 2 is 小 and a length of 2 takes
    // in 明.
    match->start = 2;
    match->length = 2;
    match->text = QStringLiteral("小明");
    // The kind decides which piece is made, not the text: a name marked as phone still becomes a
    // CPhoneNumberImpl.
    match->kind = MatchInfo::phone;
    centre.SendEvent(local::EVT_VIEW_MATCH_INFO, 0, 0, std::make_shared<MatchList>(MatchList{match}),
                     std::make_shared<std::wstring>(L"t"));
    // The event only hands over the records; the pieces are made by the layout, so match->pieces
    // is looked at after it.
    layout();
    ASSERT_EQ(text->Matches().size(), 1u);
    // Has to be an ASSERT, as the next line dereferences the first piece.
    ASSERT_FALSE(match->pieces.empty()) << "the layout made the match a piece of its own";
    EXPECT_NE(dynamic_cast<CPhoneNumberImpl*>(match->pieces.begin()->get()), nullptr);
    centre.SendEvent(local::EVT_VIEW_MATCH_INFO, 0, 0, std::make_shared<MatchList>(MatchList{match}),
                     std::make_shared<std::wstring>(L"not-shown"));
    EXPECT_EQ(text->Matches().size(), 1u) << "only the message of the id takes the records";
    EXPECT_TRUE(bubble->Matches().empty());
}

}  // namespace

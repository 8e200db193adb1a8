// The conversation view: its set-up, packets entering by kind, receipts and their IsSign check, the shown time range, calls from
// worker threads, notice lines and the new-message bar, with a bridge clock fixed at
// 2026-12-18 12:00 (Shanghai time).
#include "talkpane/richtext/bubble_chat_ctl.h"

#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include <vector>
#include <uitest/ui_driver.h>
#include <uilib/dispatcher.h>
#include <functional>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/message_record_results.h"
#include "line_log.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/event_router.h"
#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/sign_item.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/util.h"
#include "chat_view_fixture.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;
using qel::talkpane::packet_ptr;
using view_test::ChatView;

TEST_F(ChatView, ConstructorsAttributesAndSearchTextFollowTheViewMode) {
    struct Case {
        int mode;
        bool every_message;
    };
    // Modes 1 to 4 hold every message, 0 and 5 do not. Only mode 2 takes a search text; elsewhere
    // SetSearchText answers false and the stored text stays empty.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, true}, Case{5, false}}) {
        CBubbleChatCtl record(c.mode, 0);
        EXPECT_EQ(record.every_message(), c.every_message) << "mode " << c.mode;
        EXPECT_EQ(record.SetSearchText(L"key"), c.mode == 2) << "mode " << c.mode;
        EXPECT_EQ(record.search_text(), c.mode == 2 ? L"key" : L"") << "mode " << c.mode;
    }
    EXPECT_FALSE(chat->every_message());
    EXPECT_STREQ(chat->GetClass(), L"BubbleChat");
    chat->SetAttribute(L"scrollstepsize", L"55");
    EXPECT_EQ(chat->GetScrollStepSize(), 55);
}

TEST_F(ChatView, ATextTakesABubbleUnderASeparatorAndTheSameIdUpdatesItInPlace) {
    // rows() writes T for a time separator and the id for a message, each followed by a space.
    ASSERT_TRUE(insert(text_from(L"A1", L"7", base_)));
    EXPECT_EQ(rows(), L"T A1 ");
    auto* bubble = dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"A1"));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->TextUnits(), QString::fromStdWString(L"你好"));
    EXPECT_EQ(bubble->GetSide(), side_other);

    // The later time must not bring a second separator: an id already shown changes its content,
    // not its place. The same bubble object stays, so pointers to it remain good across an update.
    ASSERT_TRUE(insert(text_from(L"A1", L"7", base_ + 600, L"再见")));
    EXPECT_EQ(rows(), L"T A1 ") << "no second row, no second separator";
    EXPECT_EQ(FindMsgItem(*chat, L"A1"), bubble);
    EXPECT_EQ(bubble->TextUnits(), QString::fromStdWString(L"再见"));

    // Only 10 after the first message, so it shares that separator. The own flag, not the sender
    // id alone, is handed to the view and puts the bubble on the own side.
    ASSERT_TRUE(insert(text_from(L"a1", L"1001", base_ + 10), true));
    EXPECT_EQ(rows(), L"T A1 a1 ") << "ids differ by case";
    EXPECT_EQ(dynamic_cast<CTextItem*>(FindMsgItem(*chat, L"a1"))->GetSide(), side_own);
}

TEST_F(ChatView, AFaceTheStartFontsLackDrawsInTheDefaultFaceAndIsNotKept) {
    // The first face is one the start fonts have and is drawn as named; the other two are unknown
    // and fall back to the default face.
    const struct {
        const wchar_t* named;
        const wchar_t* drawn;
    } cases[] = {
        {L"Microsoft Himalaya", L"Microsoft Himalaya"},
        {L"发送者的字体", L"微软雅黑"},
        {L"Another Sender Face", L"微软雅黑"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(QString::fromWCharArray(each.named).toStdString());
        // The id contains the face name, so each case builds a new bubble instead of updating the
        // one before.
        auto packet = text_from(std::wstring(L"f-") + each.named, L"7", base_);
        packet->FontName = each.named;
        ASSERT_TRUE(insert(packet));
        auto* bubble = dynamic_cast<CTextItem*>(FindMsgItem(*chat, packet->MsgId));
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(bubble->m_hFont, nullptr);
        EXPECT_EQ(bubble->m_hFont->families().front().toStdWString(), each.drawn);
        // Only a replaced face is looked for. GetFont must answer null at both sizes, which shows
        // that drawing with the fallback did not register the sender's name either.
        if (std::wstring(each.named) != each.drawn) {
            EXPECT_EQ(CFontManager::instance().GetFont(each.named, 14, false, false, false), nullptr)
                << "a sender's face does not stay in the process's fonts";
            EXPECT_EQ(CFontManager::instance().GetFont(each.named, 12, false, false, false), nullptr);
        }
    }
}

TEST_F(ChatView, TheNickLineShowsOnlyForOtherMembersOfATribe) {
    // Read from a fresh item, so the test follows the layout's own height rather than repeating a
    // number.
    const int shown = CTextItem().Head().m_nNickHeight;
    struct Case {
        int32_t chat_type;
        bool own;
        int nick_height;
    };
    int n = 0;
    for (const Case& c : {Case{0, false, 0}, Case{0, true, 0}, Case{3, false, shown}, Case{3, true, 0},
                          Case{4, true, 0}, Case{4, false, shown}}) {
        // The type changes before each insert while the session id stays "7", matching the
        // packets. Types 3 and 4 show the nick line for other senders, type 0 for nobody, and own
        // messages have none in any type tried.
        chat->SetChatSession(c.chat_type, L"7");
        const std::wstring id = L"m" + std::to_wstring(++n);
        ASSERT_TRUE(insert(text_from(id, c.own ? L"1001" : L"8", base_ + static_cast<uint64_t>(n)), c.own));
        EXPECT_EQ(dynamic_cast<CTextItem*>(FindMsgItem(*chat, id))->Head().m_nNickHeight, c.nick_height)
            << "chat type " << c.chat_type << " own " << c.own;
    }
}

TEST_F(ChatView, PacketsAreCheckedStampedAndDispatchedByKind) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    EXPECT_FALSE(insert(nullptr)) << "a null packet";
    EXPECT_EQ(chat->GetCount(), 0);

    // Time 0 counts as unstamped. The view writes the server time into the shared packet itself,
    // so the caller sees it too; with the clock fixed, the comparison can be exact.
    auto unstamped = text_from(L"t0", L"7", 0);
    ASSERT_TRUE(insert(unstamped));
    EXPECT_EQ(static_cast<uint64_t>(unstamped->MsgTime), qel::talkpane::get_server_time());
    EXPECT_EQ(FindMsgItem(*chat, L"t0") != nullptr, true);

    chat->ClearView();
    EXPECT_FALSE(insert(std::make_shared<qel::talkpane::packet_user_define_video_meeting>()));
    EXPECT_EQ(chat->GetCount(), 0) << "kind 18 shows nothing";

    // Kinds without a builder, and 18 of another class, show the unknown-message line under a
    // new id of its own.
    for (int32_t kind : {2, 15, 3000, 18}) {
        chat->ClearView();
        const std::wstring id = L"k" + std::to_wstring(kind);
        ASSERT_TRUE(insert(of_kind(kind, id))) << "kind " << kind;
        // The separator is row 0 and the line row 1, which is why the line is fetched at index 1.
        ASSERT_EQ(chat->GetCount(), 2) << "kind " << kind;
        auto* line = dynamic_cast<CSysMsgItem*>(chat->GetItemAt(1));
        ASSERT_NE(line, nullptr) << "kind " << kind;
        EXPECT_EQ(std::wstring(line->GetText().GetData()), L"7 发来一条当前版本无法显示的消息");
        EXPECT_NE(line->m_sMsgId, id);
        EXPECT_EQ(line->GetStatusIcon(), notice_icon_warning);
    }
    chat->ClearView();
    ASSERT_TRUE(insert(of_kind(2, L"own"), true));
    EXPECT_EQ(std::wstring(dynamic_cast<CSysMsgItem*>(chat->GetItemAt(1))->GetText().GetData()),
              L"你发送了一条当前版本无法显示的消息");
    // The same id again would update a normal bubble. Here each line received an id of its own, so
    // the second insert adds a row: one separator and two lines make 3.
    ASSERT_TRUE(insert(of_kind(2, L"own"), true));
    EXPECT_EQ(chat->GetCount(), 3) << "each unknown message its own line";

    // A packet of another session is logged, not refused, so the insert still answers true.
    auto elsewhere = text_from(L"x", L"7", base_);
    elsewhere->SessionId = L"8";
    EXPECT_TRUE(insert(elsewhere)) << "shown all the same";
    EXPECT_EQ(log->count(L"message_cef_ctrl::insert_message ptrPacket->SessionId[8] != m_strSessionId[7]"), 1);
    log_interface::instance()->detach();
}

TEST_F(ChatView, HistoryWidensBothShownTimesALiveMessageOnlyTheOldestOnItsFirstDelivery) {
    // The shown range starts inverted, oldest at the largest value and newest at 0, so the first
    // time compared replaces either end.
    constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
    auto again = text_from(L"again", L"7", base_ - 100);
    // A self-synchronised copy is not a first delivery, so the oldest time stays unset although
    // the packet carries a time.
    again->IsSelfSync = true;
    insert(again);
    EXPECT_EQ(chat->oldest_time(), kNone);
    insert(text_from(L"live", L"7", base_));
    EXPECT_EQ(chat->oldest_time(), base_);
    EXPECT_EQ(chat->newest_time(), 0u);
    // The first history message raises the newest time from 0 to base_ + 50 and leaves the oldest
    // at base_; the second, at base_ - 200, lowers the oldest and leaves the newest.
    insert(text_from(L"h1", L"7", base_ + 50), false, true);
    insert(text_from(L"h2", L"7", base_ - 200), false, true);
    EXPECT_EQ(chat->oldest_time(), base_ - 200);
    EXPECT_EQ(chat->newest_time(), base_ + 50);

    chat->ClearView();
    EXPECT_EQ(chat->GetCount(), 0);
    EXPECT_EQ(chat->oldest_time(), kNone);
    EXPECT_EQ(chat->newest_time(), 0u);
    // Clearing only asks for the scroll to the end; it is carried out once a layout gives the view
    // a rectangle.
    EXPECT_TRUE(chat->scroll_to_end_pending());
    layout();
    EXPECT_FALSE(chat->scroll_to_end_pending()) << "the first laid-out rectangle scrolls to the end";
}

// A caller off the UI thread is at fault: every entry point refuses it and says so, and queues
// nothing of its own; the caller hands its work to the UI thread once.
TEST_F(ChatView, EveryEntryPointCalledOffTheUiThreadIsRefusedLoggedAndChangesNothing) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    ASSERT_TRUE(insert(text_from(L"kept", L"7", base_)));
    const std::wstring before = rows();
    const auto packet = text_from(L"w", L"7", base_ + 1);
    struct Case {
        const wchar_t* name;
        std::function<bool()> call;
    };
    const std::vector<Case> cases = {
        {L"InsertMessage", [&] { return chat->InsertMessage(packet, false, true, false, true, true); }},
        {L"InsertNoticeMsg", [&] { return chat->InsertNoticeMsg(packet, L"notice", 1, false, true); }},
        {L"SetChatSession", [&] { return chat->SetChatSession(3, L"9"); }},
        {L"ClearView", [&] { return chat->ClearView(); }},
        {L"SetSearchText", [&] { return chat->SetSearchText(L"k"); }},
        {L"RequestHistoryPage", [&] { return chat->RequestHistoryPage(true, false); }},
        {L"ShowSearchNothing", [&] { return chat->ShowSearchNothing(true); }},
        {L"HighlightMsg", [&] { return chat->HighlightMsg(L"kept"); }},
        {L"ScrollToMsg", [&] { return chat->ScrollToMsg(L"kept"); }},
        {L"HideNewMsgTip", [&] { return chat->HideNewMsgTip(); }},
        {L"CopyMenuContent", [&] { return chat->CopyMenuContent(); }},
        {L"UpdateUserName", [&] { return chat->UpdateUserName(L"7", L"七"); }},
        {L"UpdateUserHead", [&] { return chat->UpdateUserHead(L"7", L"/nowhere.png"); }},
    };
    for (const Case& c : cases) {
        // launch::async forces a separate thread; a deferred call would run inside get() on the UI
        // thread and not be refused. As get() blocks the UI thread meanwhile, an entry point that
        // waited for UI work would hang here.
        EXPECT_FALSE(std::async(std::launch::async, c.call).get()) << c.name;
        EXPECT_EQ(log->count(std::wstring(L"CBubbleChatCtl::") + c.name + L" called off the UI thread"), 1)
            << c.name;
    }
    // The sentinel: UI work handed over after the refused calls has run, and nothing else came.
    bool sentinel = false;
    // Posted after the refused calls, so anything they had queued would run ahead of it and show
    // in the rows.
    ASSERT_TRUE(UiLib::Dispatcher::Post([&] { sentinel = true; }));
    ASSERT_TRUE(uitest::pump_until([&] { return sentinel; }));
    EXPECT_EQ(rows(), before);
    // Still 0 although one of the calls asked for type 3, which the row list could not reveal.
    EXPECT_EQ(chat->chat_type(), 0);
    log_interface::instance()->detach();
}

TEST_F(ChatView, SystemNoticeIconsFollowTheirKindAndAnEmptyTextIsLogged) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    struct Case {
        int kind;
        int icon;
    };
    // AddSystemMsg has its own numbering: 1 ok, 2 warning, 3 info, 4 error, 5 no icon. It is not
    // that of InsertNoticeMsg further down, where 3 is an error.
    for (const Case& c : {Case{1, notice_icon_ok}, Case{2, notice_icon_warning}, Case{3, notice_icon_info},
                          Case{4, notice_icon_error}, Case{5, notice_icon_none}}) {
        // The kind doubles as the time argument, so the lines have rising times and stand in the
        // order n1 to n5.
        auto record = std::make_shared<qel::talkpane::CChatMsgInfo>(
            of_kind(2, L"n" + std::to_wstring(c.kind), static_cast<uint64_t>(c.kind)));
        ASSERT_TRUE(chat->AddSystemMsg(record, L"通知", c.kind, false));
        EXPECT_EQ(dynamic_cast<CSysMsgItem*>(FindMsgItem(*chat, record->msg_id))->GetStatusIcon(), c.icon)
            << "kind " << c.kind;
    }
    auto record = std::make_shared<qel::talkpane::CChatMsgInfo>(of_kind(2, L"n1", 1));
    // An empty text is logged but still accepted: the call answers true and the line of n1 changes
    // its icon from ok to warning.
    ASSERT_TRUE(chat->AddSystemMsg(record, L"", 2, false));
    EXPECT_EQ(rows(), L"T n1 n2 n3 n4 n5 ") << "the line of the id is updated where it is";
    EXPECT_EQ(dynamic_cast<CSysMsgItem*>(FindMsgItem(*chat, L"n1"))->GetStatusIcon(), notice_icon_warning);
    EXPECT_EQ(log->count(L"CBubbleChatCtl::AddSystemMsg() content is empty! msgid=n1 type=2"), 1);
    log_interface::instance()->detach();
    // Notice kinds of the callers: 3 is an error, any other beyond 2 carries no icon.
    ASSERT_TRUE(chat->InsertNoticeMsg(of_kind(2, L"e", 10), L"错误", 3, false, false));
    EXPECT_EQ(dynamic_cast<CSysMsgItem*>(FindMsgItem(*chat, L"e"))->GetStatusIcon(), notice_icon_error);
    ASSERT_TRUE(chat->InsertNoticeMsg(of_kind(2, L"f", 11), L"其他", 7, false, false));
    EXPECT_EQ(dynamic_cast<CSysMsgItem*>(FindMsgItem(*chat, L"f"))->GetStatusIcon(), notice_icon_none);
}

TEST_F(ChatView, ANewMessageWhileOlderOnesAreReadRaisesTheBarAndOwnOrNoticeBringTheEnd) {
    // Enough rows to overflow the view; otherwise the list could not be scrolled away from its end
    // and no bar would be due.
    for (int i = 0; i < 30; ++i) insert(text_from(L"m" + std::to_wstring(i), L"7", base_ + static_cast<uint64_t>(i)));
    ASSERT_TRUE(at_bottom()) << "messages at the bottom keep the list at its end";
    EXPECT_EQ(chat->new_msg_tip(), nullptr);
    // From here on the reader is at the top, the state in which a new message is announced instead
    // of scrolled to.
    chat->SetScrollPos(SIZE{0, 0});
    ASSERT_FALSE(at_bottom());

    insert(text_from(L"old", L"7", base_ + 40), false, true);
    EXPECT_EQ(chat->new_msg_tip(), nullptr) << "a history message is not announced";
    auto copy = text_from(L"copy", L"7", base_ + 41);
    copy->IsSync = true;
    insert(copy);
    EXPECT_EQ(chat->new_msg_tip(), nullptr) << "nor a synchronised copy";
    insert(text_from(L"new", L"7", base_ + 42));
    ASSERT_NE(chat->new_msg_tip(), nullptr);
    EXPECT_EQ(chat->new_msg_tip()->MsgId(), L"new");
    // The bar is a sibling of the list, added to its parent, so row indexes and counts do not
    // shift when it appears.
    EXPECT_EQ(chat->new_msg_tip()->GetParent(), chat->GetParent());
    EXPECT_EQ(view_test::row_names(*chat).find(L"-"), std::wstring::npos) << "the bar is no row of the list";
    EXPECT_FALSE(at_bottom());

    insert(text_from(L"mine", L"1001", base_ + 43), true);
    EXPECT_TRUE(at_bottom());
    EXPECT_EQ(chat->new_msg_tip(), nullptr) << "an own message removes the bar";

    chat->SetScrollPos(SIZE{0, 0});
    ASSERT_TRUE(chat->InsertNoticeMsg(of_kind(2, L"notice"), L"通知", 1, false, true));
    // The scroll may be left pending until a layout, so one is run before the position is read.
    layout();
    EXPECT_TRUE(at_bottom()) << "a notice scrolls the live view to its end";
    EXPECT_EQ(chat->new_msg_tip(), nullptr);

    // Elsewhere than in the frame's layout no bar is shown.
    chat->GetParent()->SetName(L"other");
    // Called directly, with only the parent's name changed, so nothing but that name can be the
    // reason for the missing bar.
    chat->ShowNewMsgTip(L"x", L"", L"7:", L"text");
    EXPECT_EQ(chat->new_msg_tip(), nullptr);

    CBubbleChatCtl record(1, 0);
    auto* row = new CTextItem;
    EXPECT_FALSE(record.OnItemInserted(row, false, false, false, false)) << "record views never scroll";
    // The row was never added to a list, so it still belongs to the test.
    delete row;
}

TEST_F(ChatView, ReceiptsAskWhetherSignedOnEveryBuildAndASignedAnswerGreysTheButton) {
    const auto receipt = [&](const std::wstring& id, int32_t sign_state) {
        auto packet = std::make_shared<qel::talkpane::packet_sign>();
        packet->MsgId = id;
        packet->SenderId = L"7";
        packet->SessionId = L"7";
        packet->MsgTime = static_cast<int64_t>(base_);
        packet->SignState = sign_state;
        return packet;
    };
    // The result lives on this function's stack and travels as a pointer, so it is only valid
    // during SendEvent. The expectations right after a call count on the handler having finished
    // by then.
    const auto answer = [&](uint32_t request, const std::wstring& id, const std::string& extend) {
        qel::pub::ExtendDataResultImpl result;
        result.msgId = id;
        result.extendData = extend;
        qel::talkpane::get_event_center().SendEvent(qel::kx::events::EVT_GET_EXTEND_DATA_SUCCESS, request,
                                                    reinterpret_cast<LPARAM>(&result), nullptr);
    };
    ASSERT_TRUE(insert(receipt(L"s1", 0)));
    auto* item = dynamic_cast<CSignItem*>(FindMsgItem(*chat, L"s1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_nSignType, sign_to_confirm);
    EXPECT_EQ(item->m_sSignStatus, L"请确认收到此消息");
    ASSERT_NE(item->FindConfirmButton(), nullptr);
    EXPECT_TRUE(item->FindConfirmButton()->IsEnabled());
    // Building the receipt again must replace its button, not add a second one, and sends a second
    // question.
    ASSERT_TRUE(insert(receipt(L"s1", 0)));
    EXPECT_EQ(im_.asked, (std::vector<std::wstring>{L"s1", L"s1"})) << "asked on every build";
    EXPECT_EQ(item->Buttons().size(), 1u);

    // The questions are numbered from 1, so 1 and 2 belong to the two builds above while 99 was
    // never asked. The number 1 in the last answer is not a boolean and does not count as signed.
    answer(99, L"s1", R"({"IsSign":true})");
    answer(1, L"s1", R"({"IsSign":false})");
    answer(2, L"s1", R"({"IsSign":1})");
    EXPECT_EQ(item->m_nSignType, sign_to_confirm) << "a foreign request, false and a non-boolean change nothing";
    EXPECT_TRUE(item->FindConfirmButton()->IsEnabled());
    // The earlier requests have had their answers, so a third build asks again as request 3, and
    // only this true answer confirms the receipt.
    ASSERT_TRUE(insert(receipt(L"s1", 0)));
    answer(3, L"s1", R"({"IsSign":true})");
    EXPECT_EQ(item->m_nSignType, sign_confirmed);
    EXPECT_EQ(std::wstring(item->FindConfirmButton()->GetText().GetData()), L"已确认");
    EXPECT_FALSE(item->FindConfirmButton()->IsEnabled());
    // The same answer a second time must be taken without trouble now that the receipt is
    // confirmed.
    answer(3, L"s1", R"({"IsSign":true})");

    struct Case {
        const wchar_t* id;
        bool own;
        int32_t sign_state;
        int kind;
        const wchar_t* status;
    };
    // An own receipt only says that it was sent, and one already signed only shows its state.
    // Neither has a button or asks, so the count of questions stays at the three for s1.
    for (const Case& c : {Case{L"own", true, 0, sign_sent, L"已发送回执消息"},
                          Case{L"done", false, 1, sign_status_only, L"确认收到"}}) {
        ASSERT_TRUE(insert(receipt(c.id, c.sign_state), c.own));
        auto* row = dynamic_cast<CSignItem*>(FindMsgItem(*chat, c.id));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_nSignType, c.kind) << c.id;
        EXPECT_EQ(row->m_sSignStatus, c.status) << c.id;
        EXPECT_EQ(row->FindConfirmButton(), nullptr) << c.id;
    }
    EXPECT_EQ(im_.asked.size(), 3u) << "only a receipt to confirm asks";
}

TEST_F(ChatView, RecallsTakeTheirPlaceShakesComeByTimeAndAnIdOfAnotherKindIsLeft) {
    // Times 0, 10 and 20 after the base are close enough for one separator.
    for (int i = 0; i < 3; ++i)
        insert(text_from(std::wstring(1, static_cast<wchar_t>(L'a' + i)), L"7", base_ + 10 * static_cast<uint64_t>(i)));
    ASSERT_EQ(rows(), L"T a b c ");
    const auto notice = [&](const std::wstring& id, uint64_t after) {
        return std::make_shared<qel::talkpane::CChatMsgInfo>(of_kind(14, id, after));
    };
    // The last argument is a row index that counts separators too: T is 0, a is 1, b is 2, so 3
    // puts the line in front of c.
    ASSERT_TRUE(chat->AddRevokeMsg(notice(L"r", 5), L"撤回了一条消息", L"extra", false, true, 3));
    EXPECT_EQ(rows(), L"T a b r c ") << "at the index, without a separator";
    auto* recall = dynamic_cast<CRevokeMsgItem*>(chat->GetItemAt(3));
    ASSERT_NE(recall, nullptr);
    EXPECT_EQ(recall->m_nRevokeValue, 1);
    EXPECT_EQ(recall->m_sRevokeText, L"extra");
    // The index 0 is ignored because r is already shown; the line keeps its row and its object,
    // and only the text changes.
    ASSERT_TRUE(chat->AddRevokeMsg(notice(L"r", 5), L"已撤回", L"", false, false, 0));
    EXPECT_EQ(rows(), L"T a b r c ") << "shown already: updated where it is";
    EXPECT_EQ(std::wstring(recall->GetText().GetData()), L"已撤回");
    // An index of -1 leaves the place to the message's time, and this path adds a separator where
    // one is due.
    ASSERT_TRUE(chat->AddRevokeMsg(notice(L"late", 500), L"撤回了一条消息", L"", false, false, -1));
    EXPECT_EQ(rows(), L"T a b r c T late ") << "placed by time with its separator";

    // A notice cannot turn a text bubble into a line: an id held by another kind of row is refused
    // and the list stays as it was.
    EXPECT_FALSE(chat->AddSystemMsg(notice(L"a", 0), L"通知", 1, false)) << "a text bubble shows the id";
    EXPECT_FALSE(chat->AddRevokeMsg(notice(L"b", 0), L"撤回", L"", false, false, 1));
    EXPECT_EQ(rows(), L"T a b r c T late ");

    struct Case {
        bool own;
        const wchar_t* text;
    };
    int n = 0;
    for (const Case& c : {Case{false, L"对方向你发送了一个窗口抖动"}, Case{true, L"你发送了一个窗口抖动"}}) {
        auto shake = std::make_shared<qel::talkpane::packet_window_shake>();
        shake->MsgId = L"shake" + std::to_wstring(++n);
        shake->SessionId = L"7";
        shake->MsgTime = static_cast<int64_t>(base_ + 600);
        ASSERT_TRUE(insert(shake, c.own));
        auto* line = dynamic_cast<CWindowShakeMsgItem*>(FindMsgItem(*chat, shake->MsgId));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(std::wstring(line->GetText().GetData()), c.text);
        EXPECT_EQ(line->GetStatusIcon(), notice_icon_ok);
    }
    // Refused outright, unlike kind 18 of another class, which shows the unknown-message line.
    EXPECT_FALSE(insert(of_kind(7, L"not a shake"))) << "kind 7 of another class";
}

TEST_F(ChatView, InsertsFromFourWorkersAndTheUiThreadEndWithEveryBubbleOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    // Source and number together make an id unique: "2-7" is packet 7 of source 2.
    const auto id_of = [](int source, int n) { return std::to_wstring(source) + L"-" + std::to_wstring(n); };
    // Packets made before the workers start: a worker only hands its own to the view.
    std::vector<std::vector<packet_ptr>> packets(kThreads + 1);
    // Sources 0 to 3 are the workers and source 4 is the UI thread. Their times do not overlap, as
    // t * 50 + n runs from 0 to 249, so the inserts arrive out of time order but each has one
    // proper place.
    for (int t = 0; t <= kThreads; ++t)
        for (int n = 0; n < kEach; ++n)
            packets[static_cast<size_t>(t)].push_back(
                text_from(id_of(t, n), L"7", base_ + static_cast<uint64_t>(t * kEach + n)));
    // Each worker hands its inserts to the UI thread once, as the view's callers off it do.
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // The posted work takes the packet by value, because the loop variable is gone when it
            // runs; the rest is captured by reference and outlives the pumping below.
            for (const auto& packet : packets[static_cast<size_t>(t)])
                refused += UiLib::Dispatcher::Post([&, packet] {
                    if (!chat->InsertMessage(packet, false, true, false, true, true)) ++refused;
                })
                               ? 0
                               : 1;
        });
    for (const auto& packet : packets[kThreads]) {
        EXPECT_TRUE(chat->InsertMessage(packet, false, true, false, true, true));
        // Lets waiting work run between the UI thread's own inserts, so that the sources mix.
        uitest::pump_for(0);
    }
    // After the joins all inserts have been posted, and pumping alone can finish the job.
    for (auto& worker : workers) worker.join();
    const auto bubbles = [&] {
        int count = 0;
        // Only text bubbles are counted; the number of separators is of no interest here.
        for (int i = 0; i < chat->GetCount(); ++i) count += dynamic_cast<CTextItem*>(chat->GetItemAt(i)) ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(uitest::pump_until([&] { return bubbles() == (kThreads + 1) * kEach; }));
    // There are 250 bubbles and 250 different ids are found, so none is missing and none is shown
    // twice.
    for (int t = 0; t <= kThreads; ++t)
        for (int n = 0; n < kEach; ++n) EXPECT_GE(FindMsgIndex(*chat, id_of(t, n)), 0) << t << "-" << n;
    EXPECT_EQ(refused.load(), 0);
}

TEST_F(ChatView, InTheSearchViewTheMouseOverAFoundMessageShowsItsSeparatorsContextLink) {
    // The fixture's live view is replaced by one in mode 2, and both of its pointers are moved to
    // the new control so that the helpers do not go on with the removed one.
    auto* root = static_cast<CContainerUI*>(chat->GetParent());
    root->Remove(chat);
    chat = new CBubbleChatCtl(2, 0);
    view = chat;
    root->Add(chat);
    chat->SetChatSession(0, L"7");
    layout();
    insert(text_from(L"a", L"7", base_), false, true);
    insert(text_from(L"b", L"7", base_ + 10), false, true);
    // Here each message has its own separator, although 10 apart would share one in the live view.
    // The rows are spacer 0, T 1, a 2, T 3, b 4, and the indexes below follow from that.
    ASSERT_EQ(rows(), L"- T a T b ") << "the record view's spacer on top";
    const auto link_shown = [&](int index) {
        return dynamic_cast<CTimeItem*>(chat->GetItemAt(index))->Link(0)->IsVisible();
    };
    // Aims at the middle of the row's width, just below its top edge.
    const auto over = [&](int index) {
        const RECT& rc = chat->GetItemAt(index)->GetPos();
        return POINT{(rc.left + rc.right) / 2, rc.top + 2};
    };
    // The link belongs to the separator above the message: over b (4) it shows in row 3, and
    // moving to a (2) hides that one and shows row 1.
    send(chat, UIEVENT_MOUSEMOVE, over(4));
    EXPECT_FALSE(link_shown(1));
    EXPECT_TRUE(link_shown(3));
    send(chat, UIEVENT_MOUSEMOVE, over(2));
    EXPECT_TRUE(link_shown(1));
    EXPECT_FALSE(link_shown(3));
    // Row 3 is a separator whose own link is hidden; pointing at it neither shows that link nor
    // takes away the one in row 1, so a user can move up to a link without losing it.
    send(chat, UIEVENT_MOUSEMOVE, over(3));
    EXPECT_TRUE(link_shown(1)) << "over a separator nothing changes";
}

TEST_F(ChatView, AfterTheDateChangedTheSeparatorsTakeTheNewDaysTexts) {
    insert(text_from(L"a", L"7", base_));
    auto* separator = dynamic_cast<CTimeItem*>(chat->GetItemAt(0));
    ASSERT_NE(separator, nullptr);
    // On the current day the date part is empty, which leaves the leading space.
    EXPECT_EQ(separator->GetTimeText(), L" 12:00");
    // The clock counts microseconds, so this is one day, 86,400,000,000; the LL keeps the product
    // from overflowing an int.
    im_.now += 24LL * 3600 * 1000000;
    // Moving the clock does not touch the text by itself. The event makes the separators write it
    // afresh, and yesterday's message gets its day in front.
    qel::talkpane::get_event_center().SendEvent(qel::kx::events::EVT_DATE_CHANGED);
    EXPECT_EQ(separator->GetTimeText(), L"昨天 12:00");
}

}  // namespace

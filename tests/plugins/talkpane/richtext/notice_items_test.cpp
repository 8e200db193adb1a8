// The grey pills of the conversation: system notices measured and laid out, and event tips whose
// sentence comes from the global data's event templates (signed in as 1001), with links that
// open the recording card stand-in.
#include "talkpane/richtext/notice_items.h"

#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "panel_fixture.h"
#include "skin_window.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/rich_text_ui.h"
#include "talkpane_packets.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// Notices and event tips are built in a 1000 x 400 window and checked for pill size, sentence,
// links and log lines. A tip test first registers an event template, then tip() passes a data text
// and the event code to SetSrcXmlData, which renders the sentence into the tip's label. The
// outcome of that call is left in last_result_. The recorded card calls, the log and the modules
// come from PanelTest, so its SetUp runs before the window is made and its TearDown after the
// window is gone.
class NoticeItems : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Font 0 is defined here because add() selects it for each item; the expected sizes depend
        // on its size of 13 and on the width of 1000.
        window_ = std::make_unique<SkinWindow>(
            L"<Window size=\"1000,400\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
            L"<VerticalLayout name=\"root\"/></Window>");
        window_->open();
        view_ = new CRichTextUI;
        window_->find<CContainerUI>(L"root")->Add(view_);
    }
    void TearDown() override {
        // The window goes first, while what PanelTest provides for the controls is still there.
        window_->Close();
        window_.reset();
        PanelTest::TearDown();
    }
    template <class T>
    T* add(T* item) {
        // The font is set before the item joins the view, so the first layout already measures
        // with it.
        item->SetFont(0);
        view_->Add(item);
        window_->GetPaintManager().UpdateLayout();
        return item;
    }
    // The item comes back even when its data was refused, so that a test can look at what a failed
    // tip shows. The second layout is needed because add() laid the item out while it was still
    // empty.
    CTipsMsgItem* tip(const std::wstring& data, const std::wstring& code = L"E-tip") {
        auto* item = add(new CTipsMsgItem);
        last_result_ = item->SetSrcXmlData(data, code);
        window_->GetPaintManager().UpdateLayout();
        return item;
    }

    std::unique_ptr<SkinWindow> window_;
    // Points into the window's control tree and is no longer valid once the window has been reset.
    CRichTextUI* view_ = nullptr;
    // Overwritten by each tip(); a test that calls SetSrcXmlData directly checks the returned
    // value itself.
    bool last_result_ = false;
};

TEST_F(NoticeItems, PillsAreTheTextPlusPaddingAndIconAndWrapAtTwoThirdsOfTheWidth) {
    auto* plain = add(new CSysMsgItem);
    plain->SetText(L"系统消息");
    auto* marked = add(new CSysMsgItem);
    marked->SetText(L"系统消息");
    marked->SetStatusIcon(NoticeIconOfKind(2));
    window_->GetPaintManager().UpdateLayout();
    ASSERT_GT(plain->TextSize().cx, 0);
    // A pill is the text plus 20 pixels, or plus 30 and a 14 pixel icon when it has one: a text 52
    // wide gives 72 and 96.
    EXPECT_EQ(plain->PillWidth(), plain->TextSize().cx + 20);
    EXPECT_EQ(marked->PillWidth(), marked->TextSize().cx + 30 + 14);

    auto* wrapped = add(new CSysMsgItem);
    // At font size 13 these 200 characters would run to about 2600 pixels, around four lines of
    // 650, hence the check for more than three line heights.
    wrapped->SetText(std::wstring(200, L'长').c_str());
    // Measured directly with a width of 1000, for which the text may be 650 wide; the values below
    // are read after this call.
    const SIZE measured = wrapped->EstimateSize(SIZE{1000, 400});
    EXPECT_EQ(measured.cy, wrapped->GetFixedHeight());
    EXPECT_EQ(wrapped->GetMaxWidth(), 650);
    EXPECT_LE(wrapped->TextSize().cx, 650);
    // The lower bound shows that the lines are filled up to the limit and do not break early.
    EXPECT_GT(wrapped->TextSize().cx, 600);
    EXPECT_GT(wrapped->TextSize().cy, 3 * plain->TextSize().cy);
    EXPECT_EQ(wrapped->GetFixedHeight(), wrapped->TextSize().cy + 20);
}

TEST_F(NoticeItems, NoticeKindsChooseTheirIcons) {
    // Kinds 1 to 4 have an icon of their own; 0 and 5, just outside that range, get none.
    const std::pair<int, int> table[] = {{0, notice_icon_none},    {1, notice_icon_ok},
                                         {2, notice_icon_warning}, {3, notice_icon_info},
                                         {4, notice_icon_error},   {5, notice_icon_none}};
    for (const auto& [kind, icon] : table) EXPECT_EQ(NoticeIconOfKind(kind), icon) << kind;
}

TEST_F(NoticeItems, TipSentencesNameTheSignedInUserAndLinkOthers) {
    // The data's values fill the placeholders, so one template serves all cases and only the user
    // number and isreplaceyou decide how the name appears.
    talkpane_test::add_event_template(
        L"E-tip",
        L"<root><text>{{who}}把</text><user userNumber=\"{{id}}\" isreplaceyou=\"{{you}}\">{{name}}</user>"
        L"<text>加入了群</text></root>");
    struct tip_case {
        const wchar_t* name;
        std::wstring data;
        std::wstring plain;
        bool link;
    };
    // The name turns into 你, without a link, only when both conditions hold: the number is the
    // signed-in 1001 and the flag is 1. With an empty flag, or with number 1002, the name stays
    // and is a link.
    const tip_case cases[] = {
        {L"own user named you", L"{\"who\":\"王五\",\"id\":\"1001\",\"you\":\"1\",\"name\":\"李四\"}",
         L"王五把你加入了群", false},
        {L"own user not named you", L"{\"who\":\"王五\",\"id\":\"1001\",\"you\":\"\",\"name\":\"李四\"}",
         L"王五把李四加入了群", true},
        {L"another user", L"{\"who\":\"王五\",\"id\":\"1002\",\"you\":\"1\",\"name\":\"张三\"}",
         L"王五把张三加入了群", true},
    };
    for (const auto& c : cases) {
        auto* item = tip(c.data);
        ASSERT_TRUE(last_result_) << c.name;
        EXPECT_EQ(item->PlainText(), c.plain) << c.name;
        const CDuiString* link = item->Label()->GetLinkContent(0);
        EXPECT_EQ(link != nullptr, c.link) << c.name;
        // None of the names or fixed words contains 你, so finding it in the shown text means the
        // replacement took place.
        EXPECT_EQ(item->DisplayText().find(L"你") != std::wstring::npos, !c.link) << c.name;
    }
}

TEST_F(NoticeItems, ALinkClickOpensThatUsersCardAndAMissingPopkitDoesNothing) {
    talkpane_test::add_event_template(L"E-tip", L"<root><user userNumber=\"{{id}}\">{{name}}</user></root>");
    auto* item = tip(L"{\"id\":\"1002\",\"name\":\"张三\"}");
    ASSERT_TRUE(last_result_);
    uitest::grab(*window_);  // the label places its link while painting
    const RECT label = item->Label()->GetPos();
    TEventUI up;
    up.Type = UIEVENT_BUTTONUP;
    up.pSender = item->Label();
    // The linked name is the whole sentence, so a point 3 pixels inside the label's left edge hits
    // the link.
    up.ptMouse = POINT{label.left + 3, (label.top + label.bottom) / 2};
    item->Label()->DoEvent(up);
    EXPECT_EQ(cards_.calls, std::vector<std::string>{"show_user_card 1002 0"});

    // A link notification from another sender still gets true, but it must not open a card.
    TNotifyUI other;
    other.sType = L"link";
    other.pSender = view_;
    EXPECT_TRUE(item->openGroupMember(other));
    EXPECT_EQ(cards_.calls.size(), 1u) << "another control's link";

    // The same click is sent again with the module gone: nothing is added to the recorded calls.
    host_.modules.erase(qel::kx::module_ids::popkit);
    item->Label()->DoEvent(up);
    EXPECT_EQ(cards_.calls.size(), 1u);
}

TEST_F(NoticeItems, OutsideTextsStayTextAndAFailedTipKeepsWhatItShowed) {
    talkpane_test::add_event_template(
        L"E-tip", L"<root><text>{{t}}</text><user userNumber=\"{{id}}\">{{t}}</user></root>");
    talkpane_test::add_event_template(L"E-empty", L"<root></root>");
    talkpane_test::add_event_template(L"E-broken", L"<root><text>{{t}}</text>");

    // Markup in a service text, in a name and in a user number shows as written.
    auto* item = tip(L"{\"t\":\"<a>{f 9}\",\"id\":\"1><c #ffff0000>x\"}");
    ASSERT_TRUE(last_result_);
    // The template uses the value twice, as plain text and as the user's name, so it appears
    // twice, with its brackets and braces intact.
    EXPECT_EQ(item->PlainText(), L"<a>{f 9}<a>{f 9}");
    ASSERT_NE(item->Label()->GetLinkContent(0), nullptr);
    EXPECT_EQ(item->Label()->GetLinkContent(0)->str(), L"1><c #ffff0000>x");
    EXPECT_EQ(item->Label()->GetLinkContent(1), nullptr) << "the text made no link of its own";
    const std::wstring shown = item->DisplayText();

    EXPECT_FALSE(item->SetSrcXmlData(L"{\"t\":\"x\"}", L"E-broken"));
    // The log names only the length of the data, here the 9 characters of {"t":"x"}, and not its
    // content.
    EXPECT_EQ(
        host_.log.count(L"CTipsMsgItem::parseInfo ReplaceEventTemplate failed, content=9, contentFormat="),
        1);
    EXPECT_EQ(item->DisplayText(), shown);
    // The label is checked as well as DisplayText(), because a failed call must leave both on the
    // earlier sentence.
    EXPECT_EQ(std::wstring(item->Label()->GetText().str()), shown) << "the tip keeps its sentence";
    EXPECT_FALSE(item->SetSrcXmlData(L"{}", L"E-unknown"));
    EXPECT_EQ(host_.log.count(L"ReadEventTemplate failed, eventCode=E-unknown, content=2!"), 1);
    EXPECT_EQ(std::wstring(item->Label()->GetText().str()), shown);

    auto* broken = tip(L"{\"t\":\"secret-text\"}", L"E-broken");
    EXPECT_FALSE(last_result_);
    EXPECT_TRUE(broken->Label()->GetText().IsEmpty());
    // The value stands in the data of a tip that failed, the case that writes to the log, and
    // still must not turn up there.
    EXPECT_EQ(host_.log.count(L"secret-text"), 0);

    auto* empty = tip(L"{}", L"E-empty");
    // An empty template is a success with an empty sentence, unlike the broken one, which also
    // shows nothing but returns false.
    EXPECT_TRUE(last_result_);
    EXPECT_TRUE(empty->Label()->GetText().IsEmpty());

    // A template nested as deep as a packet allows fails like a broken one, the program goes on.
    std::wstring deep;
    for (int i = 0; i < 300'000; ++i) deep += L"<a>";
    talkpane_test::add_event_template(L"E-deep", (L"<root>" + deep + L"</root>").c_str());
    auto* nested = tip(L"{}", L"E-deep");
    EXPECT_FALSE(last_result_);
    EXPECT_TRUE(nested->Label()->GetText().IsEmpty());
    // The count of 1 belongs to this tip alone: its data {} has 2 characters, while the broken
    // ones above had 9 and 19.
    EXPECT_EQ(host_.log.count(L"CTipsMsgItem::parseInfo ReplaceEventTemplate failed, content=2, contentFormat="), 1);
    // E-tip itself is a working template; it is the empty data text that is refused, with a log
    // line of its own.
    tip(L"", L"E-tip");
    EXPECT_FALSE(last_result_);
    EXPECT_EQ(host_.log.count(L"CTipsMsgItem::SetSrcXmlData data is null!"), 1);
}

// The tip's sentence comes from a server template rendered on the UI thread: a data text that
// names its own partial renders nothing rather than recursing without end.
TEST_F(NoticeItems, APartialThatNamesItselfRendersNothing) {
    talkpane_test::add_event_template(L"E-self", L"<root><text>{{>p}}</text><text>{{t}}</text></root>");
    auto* item = tip(L"{\"p\":\"{{>p}}\",\"t\":\"x\"}", L"E-self");
    // The partial gives an empty piece and not a failure, so the rest of the sentence, the x from
    // the second text, is still shown.
    ASSERT_TRUE(last_result_);
    EXPECT_EQ(item->PlainText(), L"x");
}

TEST_F(NoticeItems, TheViewShowsABusinessEventAsATipAndLeavesOneThatCannotBeBuilt) {
    talkpane_test::add_event_template(L"E-view", L"<root><text>{{who}}加入了群</text></root>");
    auto* view = new CBubbleChatCtl;
    window_->find<CContainerUI>(L"root")->Add(view);
    // The session matches the SessionId of the packets made below.
    view->SetChatSession(3, L"500");
    // Session and time are fixed, so the inserts differ only in message id, data and event code.
    const auto event = [](const std::wstring& id, const std::wstring& data, const std::wstring& code) {
        auto packet = std::make_shared<qel::talkpane::packet_biz_msg>();
        packet->MsgId = id;
        packet->SessionId = L"500";
        packet->MsgTime = 1700000000;
        packet->BizData = data;
        packet->EventCode = code;
        return packet;
    };
    ASSERT_TRUE(view->InsertMessage(event(L"b1", L"{\"who\":\"王五\"}", L"E-view"), false, true, false, true, false));
    auto* tip = dynamic_cast<CTipsMsgItem*>(FindMsgItem(*view, L"b1"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->PlainText(), L"王五加入了群");
    // Counted after the first insert instead of assumed, so the later comparison shows only
    // whether the refused events added a row.
    const int rows = view->GetCount();

    EXPECT_FALSE(view->InsertMessage(event(L"b2", L"{}", L"E-unknown"), false, true, false, true, false));
    EXPECT_EQ(FindMsgItem(*view, L"b2"), nullptr) << "a tip that cannot be built is not shown";
    // The same id again, now with data that cannot be built: the insert fails and the item already
    // shown stays, as the same object.
    EXPECT_FALSE(view->InsertMessage(event(L"b1", L"", L"E-view"), false, true, false, true, false));
    EXPECT_EQ(FindMsgItem(*view, L"b1"), tip);
    EXPECT_EQ(tip->PlainText(), L"王五加入了群") << "a shown tip keeps its sentence";
    EXPECT_EQ(view->GetCount(), rows);
    // One failure for b2 and one for the second b1.
    EXPECT_EQ(host_.log.count(L"CBubbleChatCtl::AddTipsMsg SetData failed!"), 2);

    // The packet claims the business type but is not a packet_biz_msg, so the type number alone
    // must not be enough to treat it as one.
    auto other = std::make_shared<qel::talkpane::packet_unknown>();
    other->PacketType = qel::talkpane::packet_type_biz;
    other->MsgId = L"b3";
    other->SessionId = L"500";
    EXPECT_FALSE(view->InsertMessage(other, false, true, false, true, false)) << "kind 2000 of another class";
}

}  // namespace

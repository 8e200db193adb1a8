// Where messages go in the conversation, their time separators, look-ups and removal, with a
// bridge clock fixed at 2026-12-18 12:00 (Shanghai time).
#include <gtest/gtest.h>

#include "interface/log_interface.h"
#include "line_log.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/message_placement.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/sign_item.h"
#include "clocked_view_fixture.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// Puts rows into the inherited view through the same look-up and insertion calls the tests are
// about. settings_ goes into every place() call, so a test that needs other separators changes it
// before its first row.
class Placement : public view_test::ClockedViewWindow<counting_im> {
protected:
    // Places a message row as the builders do; answers its index.
    int place(const std::wstring& id, uint64_t time, bool own = false, bool history = false,
              bool is_sync = false) {
        // The index has to be worked out while the view does not yet hold the new row, since the
        // insertion takes it as an argument.
        const int index = GetInsertIndex(*view, time, own, history, is_sync, false);
        auto* row = new CSysMsgItem;
        row->m_sMsgId = id;
        row->m_nMsgTime = static_cast<int64_t>(time);
        // Once this succeeds the row belongs to the view. A refused row stays with its caller, as
        // the last test shows by deleting one.
        EXPECT_TRUE(AddMsgRowAt(*view, row, settings_, id, time, history, index));
        // Looked up again because a separator put in above the row moves it down: in an empty view
        // the first row is asked for at 0 and found at 1.
        return FindMsgIndex(*view, id);
    }
    std::wstring rows() { return view_test::row_names(*view); }

    separator_settings settings_;
};

TEST_F(Placement, ASeparatorComesWhenMoreThanAMinutePassedInEveryTimeUnit) {
    // base_ counts seconds, so the factors give the same moments in seconds, milliseconds and
    // microseconds, and each must lead to the same rows.
    const uint64_t units[] = {1, 1000, 1000000};
    for (uint64_t unit : units) {
        view->RemoveAll();
        place(L"a", base_ * unit);
        place(L"b", (base_ + 60) * unit);
        place(L"c", (base_ + 121) * unit);
        // b comes exactly 60 seconds after a and gets no separator; c comes 61 seconds after b and
        // gets one. The limit itself still counts as together.
        EXPECT_EQ(rows(), L"T a b T c ") << "unit " << unit;
        // Between a and b: the separator before it is a's, not the later one of c.
        place(L"d", (base_ + 30) * unit);
        EXPECT_EQ(rows(), L"T a d b T c ") << "unit " << unit;
    }
    // These rows are left from the last round, which used microseconds. That m_nTime equals base_
    // below therefore shows that a separator keeps its time in seconds, whatever unit the message
    // came in.
    auto* separator = dynamic_cast<CTimeItem*>(view->GetItemAt(0));
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->GetTimeText(), L" 12:00") << "today: the clock time only";
    EXPECT_EQ(separator->m_nTime, base_);
    EXPECT_EQ(separator->m_sMsgId, L"a");
    EXPECT_FALSE(separator->LinksEnabled());
    EXPECT_EQ(separator->LinkCount(), 0u) << "a view showing no link makes none";
}

TEST_F(Placement, MessagesGoByTimeOwnOnesSentHereToTheEnd) {
    auto* more = new CCheckMoreItem;
    // These two rows carry no message and show as "-" in rows(). Even the oldest message must not
    // go above them.
    view->Add(more);
    view->Add(new CNoMoreItem);
    place(L"m2", base_ + 200);
    place(L"m3", base_ + 300);
    place(L"old", base_ - 500);
    EXPECT_EQ(rows(), L"- - T old T m2 T m3 ") << "older than all: below the leading rows";
    place(L"same", base_ + 300);
    // Although same comes 100 seconds after m2, it gets no separator of its own, and the one m3
    // already had for that very time stays directly above m3.
    EXPECT_EQ(rows(), L"- - T old T m2 same T m3 ") << "the same time goes before";
    // The own flag alone would send this row to the end. The synchronised flag makes it go by its
    // time, so 150 lands between old at -500 and m2 at 200.
    place(L"copy", base_ + 150, true, false, true);
    EXPECT_EQ(rows(), L"- - T old T copy T m2 same T m3 ") << "a synchronised copy by time";
    // At 100 this is older than copy, m2, same and m3, yet an own message without the synchronised
    // flag still becomes the last row.
    place(L"sent", base_ + 100, true);
    EXPECT_EQ(FindMsgIndex(*view, L"sent"), view->GetCount() - 1) << "sent here: the end";
}

TEST_F(Placement, RecordViewsSeparateEveryMessageAndTheSearchViewShowsTheContextLink) {
    // With this set the one-minute limit no longer counts: b follows a by 5 seconds and still gets
    // a separator.
    settings_.every_message = true;
    settings_.view_mode = 2;
    place(L"a", base_, false, true);
    place(L"b", base_ + 5, false, true);
    EXPECT_EQ(rows(), L"T a T b ");
    auto* separator = dynamic_cast<CTimeItem*>(view->GetItemAt(2));
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(separator->LinksEnabled());
    ASSERT_EQ(separator->LinkCount(), 1u);
    EXPECT_EQ(separator->Link(0)->GetUserData(), L"check_aroundmsg");
    EXPECT_EQ(FindItemByUserData(*view, L"check_aroundmsg"), nullptr) << "rows only, not their children";
    // A null name finds nothing and must not be compared as a string.
    EXPECT_EQ(FindItemByUserData(*view, nullptr), nullptr);
}

TEST_F(Placement, RemovingAMessageTakesTheSeparatorAboveIt) {
    place(L"a", base_);
    place(L"b", base_ + 10);
    place(L"c", base_ + 500);
    // c stands 490 seconds after b and so has a separator to itself; both rows go.
    RemoveMsgItem(*view, L"c");
    EXPECT_EQ(rows(), L"T a b ");
    // a and b share one separator, and it stands directly above a. It goes with a, and b gets no
    // new one.
    RemoveMsgItem(*view, L"a");
    EXPECT_EQ(rows(), L"b ") << "the shared separator goes too";
    RemoveMsgItem(*view, L"missing");
    EXPECT_EQ(rows(), L"b ");
}

TEST_F(Placement, FindOrCreateMatchesExactIdsAndOtherKindsGiveNoRow) {
    place(L"A1", base_);
    bool found = false;
    auto* same = FindOrCreate<CSysMsgItem>(*view, L"A1", found);
    EXPECT_TRUE(found);
    EXPECT_EQ(same, FindMsgItem(*view, L"A1"));
    // With no row of that id, the call makes an item that is not in the view, so the test has to
    // own it. The one found above belongs to the view and must not be deleted here.
    std::unique_ptr<CSysMsgItem> other(FindOrCreate<CSysMsgItem>(*view, L"a1", found));
    EXPECT_FALSE(found) << "ids are case-sensitive";
    EXPECT_NE(other, nullptr);
    // A null result together with found set to true tells the caller that the id is taken by a row
    // of another type, which differs from an id not yet shown.
    EXPECT_EQ(FindOrCreate<CSignItem>(*view, L"A1", found), nullptr);
    EXPECT_TRUE(found) << "shown by another kind";
}

TEST_F(Placement, WithoutTheBridgeNoSeparatorIsMade) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    // Empty plugin services stand in for the bridge while this object lives, so the placement
    // below finds no clock to make a separator with. The message itself must still go in.
    services_scope none{qel::talkpane::plugin_services{}};
    place(L"a", base_);
    EXPECT_EQ(rows(), L"a ");
    EXPECT_EQ(log->count(L"void CBubbleChatCtl::AddMsgTimeText() imOp is null!"), 1);
    log_interface::instance()->detach();
    // Formatting does not need the bridge. It takes milliseconds here and seconds in the next
    // call, and a null format falls back to the full date and time.
    EXPECT_EQ(FormatTime(L"%Y-%m-%d %H:%M", base_ * 1000), L"2026-12-18 12:00");
    EXPECT_EQ(FormatTime(nullptr, base_), L"2026-12-18 12:00:00");
}

}  // namespace

TEST_F(Placement, ARowThatCannotGoInTakesItsSeparatorWithItAndChangesNothing) {
    place(L"a", base_);
    const std::wstring before = rows();
    // The last row is the one of a, already held by the view. Adding it again under another id
    // must be refused without first leaving a separator behind.
    CControlUI* shown = view->GetItemAt(view->GetCount() - 1);
    EXPECT_FALSE(AddMsgRowAt(*view, shown, settings_, L"b", base_ + 600, true, 0)) << "already a row";
    auto* fresh = new CSysMsgItem;
    fresh->m_sMsgId = L"c";
    // An index equal to the count would append; one more than that lies outside the list.
    EXPECT_FALSE(AddMsgRowAt(*view, fresh, settings_, L"c", base_ + 600, true, view->GetCount() + 1)) << "past the end";
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(FindMsgIndex(*view, L"c"), -1);
    // The refused row was not taken over, so it is still the test's to delete.
    delete fresh;
    // A later message and its separator still go in where asked, each found at its place.
    EXPECT_EQ(place(L"d", base_ + 600), 3);
    EXPECT_EQ(rows(), L"T a T d ");
}

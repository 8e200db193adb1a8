/*
 * Checks the mention feature at three levels: the candidate list built from plain data, the popup
 * that lets a user pick from it, and the drawn mention itself. The list tests feed a made-up group
 * and a counting pinyin lookup to the matching functions and compare ids in order. The popup tests
 * send real key presses to a window opened over an owner window, then wait for it to close before
 * reading what its callback recorded. The drawing test paints into an image and reads single
 * pixels back.
 */
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>
#include <map>
#include <uitest/ui_driver.h>

#include "composer_support.h"
#include "talkpane/at_user_ctrl.h"
#include "talkpane/mention_candidates.h"
#include "talkpane/mention_object.h"
#include "test_folders.h"

namespace {

using namespace qel::talkpane;

// Readings of the test's names, as the global data's pinyin table gives them.
const std::map<std::wstring, std::pair<std::wstring, std::wstring>> kPinyin = {
    {L"张伟", {L"zhangwei", L"zw"}},
    {L"赵华", {L"zhaohua", L"zh"}},
    {L"李娜", {L"lina", L"ln"}},
    {L"王芳", {L"wangfang", L"wf"}},
    {L"周杰", {L"zhoujie", L"zj"}}};

// Twenty members "1000001".."1000020"; five carry Chinese names, the others "Member n".
mention_sources group_of_twenty(int* pinyin_calls = nullptr) {
    mention_sources sources;
    const wchar_t* chinese[] = {L"张伟", L"赵华", L"李娜", L"王芳", L"周杰"};
    for (int i = 1; i <= 20; ++i) {
        const std::wstring name = i <= 5 ? chinese[i - 1] : L"Member " + std::to_wstring(i);
        sources.members.push_back({std::to_wstring(1000000 + i), name, L""});
    }
    // The lambda copies the pointer, not the count, so the caller's counter must outlive the
    // returned sources. Names outside the table, such as "Member 6", return false and leave both
    // outputs untouched.
    sources.pinyin = [pinyin_calls](const std::wstring& text, std::wstring& full, std::wstring& initials) {
        if (pinyin_calls) ++*pinyin_calls;
        const auto found = kPinyin.find(text);
        if (found == kPinyin.end()) return false;
        full = found->second.first;
        initials = found->second.second;
        return true;
    };
    return sources;
}

// Keeps the order, so comparing the result also checks the ranking.
std::vector<std::wstring> ids(const std::vector<mention_candidate>& list) {
    std::vector<std::wstring> out;
    for (const auto& c : list) out.push_back(c.id);
    return out;
}

TEST(MentionCandidates, EmptyFilterListsPastMentionsThenMembers) {
    mention_sources sources = group_of_twenty();
    // Three of these four are members. They keep their given order, ahead of the group's own
    // order, and the first two members then bring the list to five.
    sources.recent = {L"1000015", L"1000003", L"9999999", L"1000009"};
    EXPECT_EQ(ids(mention_candidates(sources, L"")),
              (std::vector<std::wstring>{L"1000015", L"1000003", L"1000009", L"1000001", L"1000002"}))
        << "a past mention who left the group is skipped";
    sources.recent.clear();
    // Nine past mentions, 1000020 down to 1000012, all still in the group. Six of them fill the
    // list, and no member is added after them.
    for (int i = 20; i >= 12; --i) sources.recent.push_back(std::to_wstring(1000000 + i));
    EXPECT_EQ(mention_candidates(sources, L"").size(), 6u) << "at most six past mentions";
}

TEST(MentionCandidates, FilterMatchesIdsNamesAndPinyin) {
    int pinyin_calls = 0;
    const mention_sources sources = group_of_twenty(&pinyin_calls);
    // "zh" finds 1000005 through its full reading "zhoujie", since its initials are "zj"; "ZW"
    // finds 1000001 through its initials, whatever the case. "member 1" gives ten rows because
    // 1000001 has a Chinese name, which leaves Member 10 to Member 19. "Member" fits fifteen
    // names, 6 to 20, and is cut after 1000016.
    const struct {
        const wchar_t* filter;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"zh", {L"1000001", L"1000002", L"1000005"}},  // full pinyin or initials
        {L"ZW", {L"1000001"}},
        {L"赵", {L"1000002"}},
        {L"1000017", {L"1000017"}},
        {L"member 1",
         {L"1000010", L"1000011", L"1000012", L"1000013", L"1000014", L"1000015", L"1000016", L"1000017",
          L"1000018", L"1000019"}},
        {L"Member",
         {L"1000006", L"1000007", L"1000008", L"1000009", L"1000010", L"1000011", L"1000012", L"1000013",
          L"1000014", L"1000015", L"1000016"}},  // at most eleven
        {L"nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.filter).toStdString());
        EXPECT_EQ(ids(mention_candidates(sources, c.filter)), c.expected);
    }
    // The cases above raised the counter, and sources still points to it, so it must be zeroed
    // before the next call.
    pinyin_calls = 0;
    mention_candidates(sources, L"张x");
    EXPECT_EQ(pinyin_calls, 0) << "a filter that is not plain ASCII never uses pinyin";
}

TEST(MentionCandidates, TextsAreComparedOnTheirFirst63Characters) {
    const mention_sources sources = group_of_twenty();
    // "tail" starts at index 63, just past the compared part, while "AAA" matches inside it
    // regardless of case.
    const std::wstring long_name = std::wstring(63, L'a') + L"tail";
    EXPECT_FALSE(mention_text_matches(long_name, L"tail", sources));
    EXPECT_TRUE(mention_text_matches(long_name, L"AAA", sources));
    EXPECT_FALSE(mention_text_matches(L"", L"", sources)) << "an empty candidate never matches";
    EXPECT_TRUE(mention_text_matches(L"Ann", L"", sources));
}

// Records each pick in order, so a test can check both the count and the content.
class Picks : public IAtUserCallback {
public:
    void InsertAtUser(const std::wstring& id, const std::wstring& name) override {
        picks.push_back({id, name});
    }
    std::vector<mention_candidate> picks;
};

class MentionPicker : public UiTest {
protected:
    // Passes count candidates with ids from "1"; the picker adds the all-members row itself, so
    // open(2) shows three rows.
    at_user_ctrl* open(int count) {
        std::vector<mention_candidate> list;
        for (int i = 1; i <= count; ++i) list.push_back({std::to_wstring(i), L"Name" + std::to_wstring(i)});
        picker = at_user_ctrl::show(owner.GetHWND(), list, &picks, 100, 100);
        handle = picker ? picker->GetHWND() : nullptr;
        return picker;
    }
    // Asks by window handle instead of through picker, which may no longer point to a live object
    // once the window has closed.
    bool gone() const { return !UiLib::CWindowWnd::FromHandle(handle); }
    void TearDown() override {
        if (handle && !gone()) picker->dismiss();
        // The picker holds a pointer to picks and was opened on the owner's window, so it has to
        // be gone before the fixture destroys them.
        EXPECT_TRUE(uitest::pump_until([&] { return gone(); }));
    }

    ResourcePathScope skins{test_folders::source(L"/resources/data/skins/")};
    SkinWindow owner{L"<Window size=\"100,50\"><VerticalLayout/></Window>"};
    Picks picks;
    at_user_ctrl* picker = nullptr;
    UiLib::HWND handle = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        // The picker needs the owner's window handle, so the owner is opened before a test body
        // runs.
        owner.open();
    }
};

TEST_F(MentionPicker, RowsEndWithAllMembersAndSixAreSeen) {
    ASSERT_NE(open(9), nullptr);
    ASSERT_EQ(picker->candidates().size(), 10u);
    EXPECT_EQ(picker->row(0)->GetText().str(), L"Name1(1)");
    EXPECT_EQ(picker->candidates().back().id, L"-1");
    EXPECT_EQ(picker->selected(), 0);
    // Ten rows exist, but the window is only six rows high plus 2 pixels.
    EXPECT_EQ(picker->GetPaintManager().GetClientSize().cy, 2 + 6 * at_user_ctrl::kRowHeight);
    EXPECT_EQ(picker->row(0)->GetBkColor(), 0xff3a95deu);
}

TEST_F(MentionPicker, UpAndDownStopAtTheEndsAndEnterPicks) {
    ASSERT_NE(open(2), nullptr);
    uitest::press_key(*picker, Qt::Key_Up);
    EXPECT_EQ(picker->selected(), 0);
    // Five presses on three rows: the selection goes 0, 1, 2 and then stays at 2.
    for (int i = 0; i < 5; ++i) uitest::press_key(*picker, Qt::Key_Down);
    EXPECT_EQ(picker->selected(), 2) << "the all-members row is the last";
    EXPECT_EQ(picker->row(0)->GetBkColor(), 0u);
    uitest::press_key(*picker, Qt::Key_Up);
    EXPECT_EQ(picker->selected(), 1);
    uitest::press_key(*picker, Qt::Key_Return);
    ASSERT_TRUE(uitest::pump_until([&] { return gone(); }));
    ASSERT_EQ(picks.picks.size(), 1u);
    // Row 1 was selected, which is the second candidate.
    EXPECT_EQ(picks.picks[0], (mention_candidate{L"2", L"Name2"}));
}

TEST_F(MentionPicker, EscapeClosesWithoutAPick) {
    ASSERT_NE(open(3), nullptr);
    uitest::press_key(*picker, Qt::Key_Escape);
    ASSERT_TRUE(uitest::pump_until([&] { return gone(); }));
    EXPECT_TRUE(picks.picks.empty());
}

class MentionObject : public UiTest {};

TEST_F(MentionObject, SelfMentionIsGreyOnLightGreenWithABorder) {
    // For another member both colours are the white of the image, so neither a fill nor a border
    // may show at the probed points.
    const struct {
        bool self;
        QRgb inside;
        QRgb edge;
    } cases[] = {{true, 0xffd3eebc, 0xffb8e68e}, {false, 0xffffffff, 0xffffffff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.self);
        COleObjectAt mention(nullptr, L"1", L"Ann", mention_style::for_member(c.self));
        const UiLib::SIZE size = mention.GetExtent();
        ASSERT_GT(size.cx, 8);
        // Leaves 2 white pixels on every side, so the mention covers x from 2 to size.cx + 1.
        QImage image(size.cx + 4, size.cy + 4, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        mention.Draw(painter, UiLib::RECT{2, 2, 2 + size.cx, 2 + size.cy});
        // Painting has to end before the pixels are read back.
        painter.end();
        EXPECT_EQ(image.pixel(2, 2 + size.cy / 2), c.edge) << "left border";
        EXPECT_EQ(image.pixel(2 + size.cx - 1, 2 + size.cy - 1), c.edge) << "bottom right corner";
        EXPECT_EQ(image.pixel(3, 3), c.inside) << "inside the margin";
        bool text_colour = false;
        const QRgb expected_text = c.self ? 0xff333333 : 0xff006efe;
        // Smoothed glyph edges blend with the background, so one pixel of the exact colour is
        // enough.
        for (int y = 0; y < image.height() && !text_colour; ++y)
            for (int x = 0; x < image.width() && !text_colour; ++x)
                text_colour = image.pixel(x, y) == expected_text;
        EXPECT_TRUE(text_colour) << "the at sign and name in the text colour";
    }
    const COleObjectAt shorter(nullptr, L"1", L"A", mention_style::for_member(false));
    const COleObjectAt longer(nullptr, L"1", L"Annabelle", mention_style::for_member(false));
    const COleObjectAt empty(nullptr, L"1", L"", mention_style::for_member(false));
    EXPECT_LT(shorter.GetExtent().cx, longer.GetExtent().cx);
    EXPECT_GT(empty.GetExtent().cx, 4) << "the at sign and the margins";
}

}  // namespace

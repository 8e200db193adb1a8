// The rules of the contacts rows and the tribe name, as tables.
#include <gtest/gtest.h>

#include "framework/text.h"
#include "peoplepane/peoplepane_impl.h"
#include "peoplepane/tree_rows.h"

namespace {

using qel::peoplepane::buddy_picture_images;

TEST(BuddyPicture, BadgeAndGreyByPresenceAndDevice) {
    struct row {
        int32_t presence, device;
        bool keep_fore;
        const wchar_t* fore;
        bool grey;
    };
    const row rows[] = {
        {3, 2, false, L"", true},
        {4, 1, false, L"", true},
        {0, 1, false, L"", false},
        {1, 1, false, L"file='public/status/11X14/busy.png' dest='29,26,40,40'", false},
        {2, 1, false, L"file='public/status/11X14/leave.png' dest='29,26,40,40'", false},
        {0, 2, false, L"file='public/status/11X14/ios.png' dest='27,24,38,38'", false},
        {2, 4, false, L"file='public/status/11X14/android.png' dest='27,24,38,38'", false},
        {1, 7, true, L"", false},
    };
    for (const row& r : rows) {
        const auto images = buddy_picture_images(L"face.png", r.presence, r.device);
        SCOPED_TRACE(testing::Message() << "presence " << r.presence << " device " << r.device);
        EXPECT_EQ(images.keep_fore, r.keep_fore);
        EXPECT_EQ(images.fore, r.fore);
        EXPECT_EQ(images.back, r.grey ? L"file='face.png' zoomalg='bilinear' gray='true'"
                                      : L"file='face.png' zoomalg='bilinear'");
    }
}

TEST(TribeName, OwnNameAndThreeOthersCutToTwenty) {
    using entries = std::vector<std::pair<std::wstring, std::wstring>>;
    struct row {
        std::wstring own;
        entries chosen;
        std::wstring expected;
    };
    const row rows[] = {
        {L"李雷", {{L"10002", L"王芳"}, {L"10086", L"李雷"}, {L"10007", L"赵敏"}}, L"李雷,王芳,赵敏"},
        {L"", {{L"10002", L"王芳"}}, L"10086,王芳"},
        {L"Li", {{L"1", L"Anna"}, {L"2", L"Bert"}, {L"3", L"Carl"}, {L"4", L"Dora"}}, L"Li,Anna,Bert,Carl"},
        {L"LeiLei", {{L"1", L"Annabel"}, {L"2", L"Bertrand"}, {L"3", L"Carla"}}, L"LeiLei,Annabel,Bertr"},
    };
    for (const row& r : rows) EXPECT_EQ(qel::peoplepane::compose_tribe_name(r.own, 10086, r.chosen), r.expected);
}

TEST(TextSlots, FillsInOrderAndLeavesTheRest) {
    using qel::kx::utility::fill_text_slots;
    EXPECT_EQ(fill_text_slots(L"删除“%s”（%s）", {L"杨磊", L"10006"}), L"删除“杨磊”（10006）");
    EXPECT_EQ(fill_text_slots(L"%s and %s", {L"%s"}), L"%s and %s");
    EXPECT_EQ(fill_text_slots(L"no slot", {L"x"}), L"no slot");
    EXPECT_EQ(fill_text_slots(L"%d %n %s", {L"ok"}), L"%d %n ok");
}

}  // namespace

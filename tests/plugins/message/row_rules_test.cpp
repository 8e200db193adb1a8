// The rules of a message row's texts and picture: badge, last line, presence badge.
#include "message/row_rules.h"

#include <gtest/gtest.h>

#include "framework/text.h"

namespace {

using namespace qel::message;

TEST(RowRules, BadgeTextAndWidthByCount) {
    struct row {
        int count;
        bool visible;
        const wchar_t* text;
        int width;
    };
    // The values sit on both sides of each limit: 0 and 1 for visibility, 9 and 10 for the second
    // digit, 99 and 100 for the capped text. A negative count behaves like zero. The width grows
    // by 8 with each step, from 16 to 24 to 32.
    const row rows[] = {
        {-1, false, L"", 0},   {0, false, L"", 0},    {1, true, L"1", 16},     {9, true, L"9", 16},
        {10, true, L"10", 24}, {99, true, L"99", 24}, {100, true, L"99+", 32}, {12345, true, L"99+", 32},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.count);
        const row_badge badge = make_row_badge(each.count);
        EXPECT_EQ(badge.visible, each.visible);
        EXPECT_EQ(badge.text, each.text);
        EXPECT_EQ(badge.width, each.width);
    }
}

TEST(RowRules, LastLinesOf64CharactersStayWholeLongerOnesAreCut) {
    const std::wstring sixty_four(64, L'字');
    EXPECT_EQ(shorten_last_line(sixty_four), sixty_four);
    // The limit applies to the text without the dots, so 65 characters become 64 and three dots,
    // 67 in all.
    EXPECT_EQ(shorten_last_line(sixty_four + L"x"), sixty_four + L"...");
    EXPECT_EQ(shorten_last_line(L""), L"");
    EXPECT_EQ(tribe_last_line(L"张三", L"你好"), L"张三: 你好");
}

TEST(RowRules, PictureByPresenceAndDevice) {
    struct row {
        const char* name;
        int presence;
        int device;
        const wchar_t* background;
        // No value differs from an empty string: the first leaves the badge as it is, the second
        // takes it away.
        std::optional<std::wstring> foreground;
    };
    const wchar_t* plain = L"file='/f/7.png' zoomalg='bilinear'";
    const wchar_t* grey = L"file='/f/7.png' zoomalg='bilinear' gray='true'";
    // A phone's badge wins over the presence, so busy on iOS shows the iOS picture. Hidden and
    // offline turn the picture grey and drop the badge on either device. The rectangles are 11
    // wide and 14 high, as in 40 - 29 and 40 - 26; the phone badges sit 2 further up and left.
    const row rows[] = {
        {"online on a computer", 0, 1, plain, L""},
        {"busy on a computer", 1, 1, plain, L"file='public/status/11X14/busy.png' dest='29,26,40,40'"},
        {"away on a computer", 2, 1, plain, L"file='public/status/11X14/leave.png' dest='29,26,40,40'"},
        {"busy on iOS", 1, 2, plain, L"file='public/status/11X14/ios.png' dest='27,24,38,38'"},
        {"online on Android", 0, 4, plain, L"file='public/status/11X14/android.png' dest='27,24,38,38'"},
        {"hidden", 3, 2, grey, L""},
        {"offline", 4, 1, grey, L""},
        {"an unknown client kind keeps its badge", 0, 8, plain, std::nullopt},
    };
    for (const row& each : rows) {
        SCOPED_TRACE(each.name);
        const row_picture picture = make_row_picture(L"/f/7.png", each.presence, each.device);
        EXPECT_EQ(picture.background, each.background);
        EXPECT_EQ(picture.foreground, each.foreground);
    }
}

}  // namespace

/*
 * These tests open lists of chat pictures in the viewer and drive its thumbnail strip through
 * mouse events sent to the window. Picture n belongs to message "m" plus n, and its first
 * thumbnail is named after that message with "_0" added, which is how a test finds a thumbnail or
 * checks where a page starts. Tests that page or click first call bring_strip_up, which needs an
 * open viewer. The requests recorded in im_ show whether the strip asked the conversation for
 * pictures or paged the list it was given.
 */
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "navigation_fixture.h"
#include "picture_files.h"
#include "picview/image_container.h"

namespace {

// A missing item gives an empty name, so a comparison fails with a readable message instead of a
// crash on a null pointer.
std::wstring name_of(UiLib::CControlUI* item) {
    return item ? std::wstring(item->GetName().GetData()) : L"";
}

}  // namespace

class StripTest : public NavigationTest {
protected:
    // Opens picture `first` of the caller's list of pictures 1..count (mode 4).
    bool open_list(int count, int first) {
        qel::picview::chat_image_list list;
        // Each message holds one picture, so positions in the list and message numbers agree: the
        // third entry is m3 with url(3).
        for (int n = 1; n <= count; ++n) list.push_back({L"m" + std::to_wstring(n), {url(n)}});
        const QString path = picture(first);
        return viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77",
                                         (L"m" + std::to_wstring(first)).c_str(), 1, 4, 0, 0, 0) &&
               shows(first);
    }
    qel::picview::CImageContainerUI* strip() { return image_ctrl()->strip(); }
    // Maximizes the viewer and brings the strip up with the mouse near the bottom.
    void bring_strip_up() {
        // The order matters: the window is maximized before its size is read, as the mouse
        // position 100 above the bottom edge must be that of the enlarged window. A failed ASSERT
        // ends only this helper, not the calling test.
        ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btnSysMax"));
        const UiLib::SIZE size = client_size();
        uitest::mouse_at(*window(), QEvent::MouseMove, {size.cx / 2, size.cy - 100});
        ASSERT_TRUE(strip()->IsVisible());
        // Lays the strip out at once, so that a test can read a thumbnail's GetPos and click
        // there.
        window()->GetPaintManager().UpdateLayout();
    }
};

TEST_F(StripTest, ThumbnailsTakeTheirPicturesAspectUpToAHundredPixels) {
    ASSERT_TRUE(picture_files::write_png(file("wide.png"), 4000, 1000, Qt::red));
    ASSERT_TRUE(picture_files::write_png(file("tall.png"), 500, 1000, Qt::blue));
    // Both files are registered before the list opens, so that they are in place when the strip
    // loads its thumbnails.
    chat_.files[url(2)] = file("wide.png").toStdWString();
    chat_.files[url(3)] = file("tall.png").toStdWString();
    ASSERT_TRUE(open_list(3, 1));
    ASSERT_EQ(strip()->GetCount(), 3);
    EXPECT_TRUE(uitest::pump_until([&] { return strip()->find_thumbnail(L"m2_0")->GetFixedWidth() == 100; }));
    // The width follows the 1:2 aspect, so 23 goes with a height of about 46. At that height the
    // 4:1 picture would need about 184, which is why it stops at 100.
    EXPECT_TRUE(uitest::pump_until([&] { return strip()->find_thumbnail(L"m3_0")->GetFixedWidth() == 23; }));
    EXPECT_TRUE(uitest::pump_until([&] { return strip()->find_thumbnail(L"m1_0")->IsSelected(); }))
        << "the current picture's thumbnail, once its picture arrived";
    EXPECT_TRUE(im_.requests.empty());
}

TEST_F(StripTest, PagingForwardReplacesAFullStripAndBackwardPrepends) {
    ASSERT_TRUE(open_list(80, 30));
    bring_strip_up();
    EXPECT_EQ(name_of(strip()->first_item()), L"m30_0") << "the strip starts at the current picture";
    const std::wstring last_visible = name_of(strip()->last_visible_item());
    // The name "m41_0" without its first letter is "41_0"; stoi stops at the underscore and gives
    // 41, so the next page has to start at m42. For a full page of 20 on both sides this number
    // must lie between 21 and 61 in the list of 80.
    const int after = std::stoi(last_visible.substr(1)) + 1;
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_next_slide"));
    EXPECT_EQ(strip()->GetCount(), 20) << "the full strip was emptied for the new page";
    EXPECT_EQ(name_of(strip()->first_item()), L"m" + std::to_wstring(after) + L"_0");

    const int count = strip()->GetCount();
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_prev_slide"));
    EXPECT_EQ(strip()->GetCount(), count + 20) << "older pictures go in front, none leaves";
    // Continuing the example of m42, the 20 pictures put in front are m22 to m41, and the strip
    // then holds 40.
    EXPECT_EQ(name_of(strip()->first_item()), L"m" + std::to_wstring(after - 20) + L"_0");
    EXPECT_TRUE(im_.requests.empty()) << "the caller's list pages itself";
}

TEST_F(StripTest, ClickingAThumbnailShowsItsPictureAndARecallRemovesAllOfAMessagesThumbnails) {
    picture(5);
    // Message m5 holds two pictures: two thumbnails, m5_0 and m5_1.
    qel::picview::chat_image_list list{
        {L"m4", {url(4)}}, {L"m5", {url(5), url(5) + L"?1"}}, {L"m6", {url(6)}}};
    const QString path = picture(4);
    ASSERT_TRUE(viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77", L"m4", 1, 4, 0, 0, 0));
    ASSERT_TRUE(shows(4));
    ASSERT_EQ(strip()->GetCount(), 4) << "one thumbnail per picture";
    bring_strip_up();
    auto* thumbnail = strip()->find_thumbnail(L"m5_0");
    ASSERT_NE(thumbnail, nullptr);
    const UiLib::RECT at = thumbnail->GetPos();
    ASSERT_TRUE(uitest::click_at(*window(), {(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    EXPECT_EQ(current_msg_id(), L"m5");
    EXPECT_TRUE(shows(5));
    // Recalling the current message takes both its thumbnails, 4 - 2 = 2, and the viewer moves on
    // to m6 rather than back to m4.
    EXPECT_TRUE(viewer()->update_image(L"m5"));
    EXPECT_EQ(strip()->find_thumbnail(L"m5_0"), nullptr);
    EXPECT_EQ(strip()->find_thumbnail(L"m5_1"), nullptr);
    EXPECT_EQ(strip()->GetCount(), 2);
    EXPECT_EQ(current_msg_id(), L"m6") << "the next neighbour";
}

// A page's list opened after a conversation's history: its strip pages the page's own list and
// asks the conversation for nothing.
TEST_F(StripTest, APagesListPagesItselfAfterAHistoryOpen) {
    ASSERT_TRUE(open_history(40));
    answer(im_.last_id, {image(40)}, false, false);
    ASSERT_TRUE(shows(40));
    qel::picview::image_url_list page;
    // An image_url_list entry has the url first and the message id second, the reverse of a
    // chat_image_list entry.
    for (int n = 1; n <= 12; ++n) page.push_back({url(n), L"m" + std::to_wstring(n)});
    picture(12);
    ASSERT_TRUE(viewer()->open_image(url(12).c_str(), page, L"", L"m12", 0));
    ASSERT_TRUE(shows(12));
    bring_strip_up();
    // The history open has made requests of its own, so the count is taken here and compared after
    // the click instead of being expected to be zero.
    const size_t asked = im_.requests.size();
    const int count = strip()->GetCount();
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_prev_slide"));
    EXPECT_EQ(im_.requests.size(), asked);
    // The page was opened at picture 12, so only 1 to 11 are older: the click adds 11 thumbnails,
    // not a full page of 20.
    EXPECT_EQ(strip()->GetCount(), count + 11) << "the page's older pictures go in front";
}

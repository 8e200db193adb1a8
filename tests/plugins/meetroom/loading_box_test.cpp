// The loading box offscreen: its texts, and its close on the first picture of its player.
#include "video_loading_box.h"

#include <gtest/gtest.h>
#include <memory>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>
#include "test_folders.h"

namespace {

using qel::meetroom::member_face;
using qel::meetroom::VideoLoadingBox;

// Plays the player's part: a test sets `picture` to say that the first picture has come, and
// `forgotten` counts the detach calls, so that a second one shows as well as a missing one.
struct fake_player final : qel::meetroom::picture_source {
    bool picture = false;
    int forgotten = 0;
    bool HasPicture() override { return picture; }
    void ForgetLoadingBox() override { ++forgotten; }
};

// Holds one box at a time, reached through `box_` by the helpers; `label` and `shown` look a
// control up by name and need a box that `open` has made.
class LoadingBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::Dispatcher::GetMainThreadId();
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    }
    // A box made as the video player makes it; it lives until it is closed.
    VideoLoadingBox& open(int32_t kind, bool share_change, fake_player* player, std::wstring user = L"") {
        // The new box is built before the assignment destroys the previous one, so a test that
        // opens again first makes sure the old window is gone.
        box_ = std::make_unique<VideoLoadingBox>(kind, share_change);
        box_->SetUserId(std::move(user));
        box_->SetPlayer(player);
        // Only 1002 has a name here; any other id gets an empty `member_face`, which is how the
        // 1077 row comes to show the id itself.
        box_->SetLookup([](const std::wstring& id) { return id == L"1002" ? member_face{L"李四", L""} : member_face{}; });
        EXPECT_NE(box_->Create(nullptr, L"", 0x80880000u, UiLib::WS_EX_TOOLWINDOW), nullptr);
        return *box_;
    }
    // False both before the first `open`, when `box_` is null, and after a close, when the object
    // is still held but its window is gone.
    bool open_now() { return box_ && UiLib::IsWindow(box_->GetHWND()); }
    std::wstring label(const wchar_t* name) {
        return box_->GetPaintManager().FindControl(name)->GetText().GetData();
    }
    bool shown(const wchar_t* name) { return box_->GetPaintManager().FindControl(name)->IsVisible(); }
    std::wstring language(const wchar_t* key) { return UiLib::CLanguageUI::GetString(L"meetroom", key).GetData(); }

    std::unique_ptr<VideoLoadingBox> box_;
};

TEST_F(LoadingBoxTest, TheTextsNameTheVideoAndWhoChangedTheSharedOne) {
    struct row {
        int32_t kind;
        bool share_change;
        std::wstring user, loading, name;
    };
    // An empty `name` means that the name label has to be hidden. The second row gives user 1002
    // but no share change, so the known name must still not appear.
    const row rows[] = {
        {0, false, L"", language(L"video_loading"), L""},
        {1, false, L"1002", language(L"video_loading"), L""},
        {1, true, L"1002", language(L"video_share_change"), L"李四"},
        {1, true, L"1077", language(L"video_share_change"), L"1077"},  // unknown: the id
    };
    for (const row& r : rows) {
        open(r.kind, r.share_change, nullptr, r.user);
        EXPECT_EQ(label(L"lbl_loading"), r.loading) << r.user;
        EXPECT_EQ(shown(L"lbl_loading_name"), !r.name.empty()) << r.user;
        if (!r.name.empty()) {
            EXPECT_EQ(label(L"lbl_loading_name"), r.name);
        }
        // The window may outlast this call, so messages are pumped until it is gone; only then may
        // the next row replace the box.
        box_->CloseBox();
        EXPECT_TRUE(uitest::pump_until([&] { return !open_now(); }, 1000));
    }
}

TEST_F(LoadingBoxTest, WithoutAPlayerNoTimerRunsAndTheBoxStaysUntilClosed) {
    open(0, false, nullptr);
    // Firing finds no timer to fire, because the box was given a null player and so has nothing to
    // ask for a picture.
    EXPECT_FALSE(uitest::fire_timer(*box_, VideoLoadingBox::picture_timer));
    // Sentinel: a close a timer or the open asked for is posted before this marker.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(open_now());
    box_->CloseBox();
    EXPECT_TRUE(uitest::pump_until([&] { return !open_now(); }, 1000));
}

TEST_F(LoadingBoxTest, TheFirstPictureClosesTheBoxAndItsPlayerForgetsItOnce) {
    fake_player player;
    open(1, false, &player);
    // Fired by hand, so the test does not wait for the interval; the result also proves that the
    // timer runs once a player is set.
    ASSERT_TRUE(uitest::fire_timer(*box_, VideoLoadingBox::picture_timer));
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(open_now()) << "no picture yet";
    player.picture = true;
    // The same timer asks again and now gets true, which leads to the close and to the one
    // `ForgetLoadingBox` call counted below.
    ASSERT_TRUE(uitest::fire_timer(*box_, VideoLoadingBox::picture_timer));
    EXPECT_TRUE(uitest::pump_until([&] { return !open_now(); }, 1000));
    EXPECT_EQ(player.forgotten, 1);
}

TEST_F(LoadingBoxTest, ABoxClosedBeforeItsPictureIsNeverReachedAfter) {
    fake_player player;
    open(0, false, &player);
    // `SendMessage` returns after the message is handled, so the next line can check the window
    // without pumping.
    box_->SendMessage(UiLib::WM_CLOSE, 0, 0);  // closed from outside, still attached
    EXPECT_FALSE(open_now());
    EXPECT_EQ(player.forgotten, 1) << "its end detaches the player";
    // With a picture at hand, a timer that had survived the close would have a reason to act and
    // raise the count to 2.
    player.picture = true;
    EXPECT_FALSE(uitest::fire_timer(*box_, VideoLoadingBox::picture_timer)) << "its timer went with it";
    // Sentinel: a second detach the timer or the close asked for is posted before this marker.
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(player.forgotten, 1);

    // A player of its own starts from a count of 0, apart from the 1 the first player has reached.
    fake_player second;
    open(0, false, &second);
    box_->CloseBox();  // the player's own close detaches first: nothing to tell it
    EXPECT_TRUE(uitest::pump_until([&] { return !open_now(); }, 1000));
    EXPECT_EQ(second.forgotten, 0);
}

}  // namespace

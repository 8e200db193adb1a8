// Grabs of the friends tree at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists), with the seeded friends' Chinese names,
// a busy friend's badge, an offline friend drawn grey, the chosen tab of the strip in blue and
// the address-book tab's line.
#include <QImage>
#include <cstdlib>
#include <uilib/tree_view.h>

#include "grab_checks.h"
#include "people_fixture.h"
#include "peoplepane/dlg_buddy.h"
#include "peoplepane/dlg_impl.h"
#include "peoplepane/dlg_tribe.h"
#include "peoplepane/tree_rows.h"
#include "uitest/ui_driver.h"

namespace people_test {
namespace {

// Runs while this file's statics are initialised, so ahead of main. The last argument of 1 makes
// setenv replace a value inherited from the shell. The result is false only when setenv fails, and
// each test asserts it first, because a grab at an unintended scale would be measured with the
// wrong factor.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
// Control positions are in layout units and grabs are in device pixels, so positions are
// multiplied by this factor. Minimum pixel counts grow with the area and take it squared: a floor
// of 40 pixels at scale 1 is 160 at scale 2.
const int kScale = grab_checks::scale();

// The host's window shown and laid out, as drawn (kept as `name` where MIRVO_KEEP_GRABS names a
// folder); a null image without the window.
QImage shown_panel(people_host& host, const char* name) {
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(host.window_handle());
    if (!window) return QImage();
    window->ShowWindow(true, false);
    // The layout has to run before the grab, since the tests compare the picture with positions
    // they read from the controls afterwards.
    host.layout();
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    // The picture is written as, for example, friends_tree_2x.png. QImage::save does not create
    // folders, so the named one has to exist; the result of the save is not checked and has no
    // bearing on the test.
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(kScale), "PNG");
    return grab;
}

TEST_F(PeoplepaneTest, TheFriendsTreeShowsNamesBadgesAndGreyOfflineFaces) {
    ASSERT_TRUE(scaled);
    // The friends share one status first, so that 10002 is the exception whatever an earlier test
    // of this process left behind.
    for (const uint32_t user : kFriends) data().user_status_mgr->set_status(user, 4);
    data().user_status_mgr->set_status(10002, 1);
    data().user_status_mgr->set_status_device(10002, 1);
    // The tree is rebuilt once the statuses are in place, and the row pointers are fetched only
    // after that.
    rebuild_tree();
    const QImage grab = shown_panel(host(), "friends_tree");
    ASSERT_FALSE(grab.isNull());
    auto* page = plugin().panel()->buddy_page();
    auto* busy = page->row_of(10002);
    auto* offline = page->row_of(10006);
    ASSERT_NE(busy, nullptr);
    ASSERT_NE(offline, nullptr);
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("王芳杨磊张伟吴霞我的设备客服")));
    EXPECT_GT(grab_checks::ink(grab, busy->find_control(L"name")->GetPos(), kScale), 40 * kScale * kScale);
    const UiLib::RECT face = busy->find_control(L"btnUserPic")->GetPos();
    // The badge sits in the lower right corner of the face, so only that corner is measured. For a
    // face from (10,10) to (50,50) this is the area from (39,36) to (50,50); ink in the rest of
    // the face cannot satisfy the check.
    const UiLib::RECT badge{face.left + 29, face.top + 26, face.right, face.bottom};
    EXPECT_GT(grab_checks::ink(grab, badge, kScale), 20 * kScale * kScale) << "busy.png";
    EXPECT_LT(grab_checks::saturation(grab, offline->find_control(L"btnUserPic")->GetPos(), kScale), 0.02)
        << "grey";
    // The second item of the tree is expected to be the service row. The cast gives null for a row
    // of another type, which the assertion below catches before the row is used.
    auto* service = dynamic_cast<qel::peoplepane::tree_buddy_item*>(buddy_tree()->GetItemAt(1));
    ASSERT_NE(service, nullptr);
    // The coloured counterpart of the grey check: 0.3 here against 0.02 for the offline face shows
    // that the measure does react to colour in this same grab.
    EXPECT_GT(grab_checks::saturation(grab, service->find_control(L"btnUserPic")->GetPos(), kScale), 0.3)
        << "custom_service.png";
    // At scale 1 there is no doubled picture to tell from a stretched one, so this check applies
    // to the larger scale only.
    if (kScale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, service->find_control(L"btnUserPic")->GetPos(), kScale), 0)
            << "from its @2x twin";
    }
    // The strip above the tree: the chosen 好友 tab's caption alone is blue.
    const auto blue = [&](const wchar_t* name) {
        UiLib::CControlUI* tab = plugin().panel()->GetRoot()->FindControl(name);
        EXPECT_NE(tab, nullptr);
        if (!tab) return 0;
        const UiLib::RECT rc = tab->GetPos();
        int count = 0;
        for (int y = rc.top * kScale; y < rc.bottom * kScale; ++y)
            for (int x = rc.left * kScale; x < rc.right * kScale; ++x)
                count += qBlue(grab.pixel(x, y)) > qRed(grab.pixel(x, y)) + 80;
        return count;
    };
    EXPECT_GT(blue(L"linkman_opt1"), 20 * kScale * kScale) << "好友";
    // Zero is meant exactly: a single blue pixel in the tab that is not chosen fails the test.
    EXPECT_EQ(blue(L"linkman_opt2"), 0) << "群组";
}

// The tribes tab's folder rows (我创建的群 ...): each title starts just right of its arrow, on the
// left as the arrow is, not centred in the row.
TEST_F(PeoplepaneTest, TheTribeFoldersTitlesStartBesideTheirArrows) {
    ASSERT_TRUE(scaled);
    auto* panel = plugin().panel();
    auto* tribes = dynamic_cast<UiLib::COptionUI*>(panel->GetRoot()->FindControl(L"linkman_opt2"));
    ASSERT_NE(tribes, nullptr);
    // The tab is switched through the control itself, not by a click. It has to happen before
    // shown_panel, which lays out and grabs whatever page is then current.
    tribes->Selected(true);
    const QImage grab = shown_panel(host(), "tribe_folders");
    ASSERT_FALSE(grab.isNull());
    qel::peoplepane::dlg_tribe* page = panel->tribe_page();
    ASSERT_NE(page, nullptr);
    for (int group = 0; group < 3; ++group) {
        // Names the group number in any failure below, as the three rows run through the same
        // assertions.
        SCOPED_TRACE(group);
        qel::peoplepane::tree_tribe_item* row = page->group_row(group);
        ASSERT_NE(row, nullptr);
        const UiLib::RECT arrow = row->GetFolderButton()->GetPos();
        // The first and last columns with ink, in device pixels of the whole grab and not relative
        // to the arrow. A negative first column means that nothing was drawn there, so it is ruled
        // out before the two are compared.
        const auto [arrow_left, arrow_right] = grab_checks::inked_columns(grab, arrow, kScale);
        ASSERT_GE(arrow_left, 0) << "the arrow is drawn";
        const auto [title_left, title_right] =
            grab_checks::inked_columns(grab, row->GetItemButton()->GetPos(), kScale);
        ASSERT_GE(title_left, 0) << "the title is drawn";
        EXPECT_GT(title_left, arrow_right);
        // The gap is limited in layout units. If the arrow ends at column 40, the title may start
        // from 41 to 52 at scale 1, and from 41 to 64 at scale 2.
        EXPECT_LE(title_left - arrow_right, 12 * kScale) << "the title starts beside its arrow";
    }
}

// The 通讯录 tab, chosen in the drawn strip, says in one line why it lists nobody and where
// colleagues are found.
TEST_F(PeoplepaneTest, TheAddressBookTabSaysWhyItIsEmpty) {
    ASSERT_TRUE(scaled);
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(host().window_handle());
    ASSERT_NE(window, nullptr);
    window->ShowWindow(true, false);
    // The click below is aimed at the middle of the option's rectangle, so the strip must have
    // been laid out before that rectangle is read.
    host().layout();
    UiLib::CControlUI* root = plugin().panel()->GetRoot();
    UiLib::CControlUI* option = root->FindControl(L"linkman_opt4");
    ASSERT_NE(option, nullptr);
    const UiLib::RECT at = option->GetPos();
    ASSERT_TRUE(uitest::click_at(*window, {(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    // Choosing the tab changes the page, so a second layout is needed before the tip's own
    // position is used for measuring.
    host().layout();
    UiLib::CControlUI* tip = root->FindControl(L"contact_empty_tip");
    ASSERT_NE(tip, nullptr);
    const QString words = QString::fromStdWString(tip->GetText().GetData());
    EXPECT_EQ(words, QStringLiteral("通讯录暂未开放，同事请到“组织”中查找"));
    EXPECT_TRUE(grab_checks::has_glyphs(words));
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/address_book_%1x.png").arg(kScale), "PNG");
    EXPECT_GT(grab_checks::ink(grab, tip->GetPos(), kScale), 150 * kScale * kScale) << "the line is drawn";
    const auto columns = grab_checks::inked_columns(grab, tip->GetPos(), kScale);
    EXPECT_GE(columns.first, static_cast<int>(tip->GetPos().left) * kScale) << "the line fits its place";
    // The last inked column must stay at least one layout unit short of the right edge, because a
    // line cut off there would have ink right up to it. With a right edge of 300 at scale 2, the
    // last column has to be below 598.
    EXPECT_LT(columns.second, static_cast<int>(tip->GetPos().right) * kScale - kScale);
    // The friends tab again, as the other cases of this process find it.
    const UiLib::RECT friends = root->FindControl(L"linkman_opt1")->GetPos();
    ASSERT_TRUE(uitest::click_at(*window, {(friends.left + friends.right) / 2, (friends.top + friends.bottom) / 2}));
}

// A row without a signature has its name in the middle of the face beside it, not at its top.
TEST_F(PeoplepaneTest, ARowWithoutASignatureCentresItsNameOnTheFace) {
    ASSERT_TRUE(scaled);
    rebuild_tree();
    // 杨磊 clears his signature; the row reads his record again.
    qel::glb::iuser_info* record = data().user_lst_mgr->find_user(10006, false, false);
    ASSERT_NE(record, nullptr);
    // Puts the signature back when the test ends, also when an assertion returns early, since the
    // record is shared with the other tests. The text is held as a copy of its own because the
    // assignment below overwrites the original.
    struct kept_signature {
        qel::glb::iuser_info* record;
        std::wstring text;
        ~kept_signature() { record->signature->assign(text.c_str()); }
    } kept{record, record->signature->c_str()};
    record->signature->assign(L"");
    auto* cleared = plugin().panel()->buddy_page()->row_of(10006);
    ASSERT_NE(cleared, nullptr);
    cleared->refresh_row(qel::peoplepane::row_friend, 10006);
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(host().window_handle());
    ASSERT_NE(window, nullptr);
    window->ShowWindow(true, false);
    host().layout();
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/friends_names_%1x.png").arg(kScale), "PNG");
    int bare = 0;
    for (int i = 0; i < buddy_tree()->GetCount(); ++i) {
        auto* row = dynamic_cast<qel::peoplepane::tree_buddy_item*>(buddy_tree()->GetItemAt(i));
        // Left out are rows of another type, rows without a face to compare with, and rows that
        // still show a signature.
        if (!row || !row->find_control(L"btnUserPic") || !row->shown_note().empty()) continue;
        ++bare;
        SCOPED_TRACE(QString::fromStdWString(row->shown_name()).toStdString());
        const UiLib::RECT face = row->find_control(L"btnUserPic")->GetPos();
        const auto [first, last] =
            grab_checks::inked_rows(grab, row->find_control(L"name")->GetPos(), kScale);
        ASSERT_GE(first, 0) << "the name is drawn";
        // Both rows are inclusive, hence the added 1. At scale 2 a name inked from row 40 to row
        // 59 has its middle at 100 / 2 / 2 = 25 units, which matches a face from 5 to 45 exactly;
        // up to 3 units of difference are accepted.
        EXPECT_NEAR((first + last + 1) / 2.0 / kScale, (face.top + face.bottom) / 2.0, 3.0);
    }
    // Without this the test would pass when the loop had skipped all the rows.
    EXPECT_GT(bare, 0) << "rows without a signature";
}

}  // namespace
}  // namespace people_test

#include <filesystem>
#include <uilib/list.h>

#include "interface/event_ids.h"
#include "peoplepane/dlg_search_buddy_tribe.h"
#include "test_folders.h"

namespace people_test {
namespace {

using qel::peoplepane::dlg_search_buddy_tribe;

// Grabs a window as it stands. Unlike shown_panel it neither shows the window nor lays it out, so
// callers run UpdateLayout first.
QImage grab_window(UiLib::CWindowWnd& window, const char* name) {
    const QImage grab = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(kScale), "PNG");
    return grab;
}

TEST_F(PeoplepaneTest, TheSearchWindowShowsAFoundUserAndAListOfTribes) {
    ASSERT_TRUE(scaled);
    people().show_search_buddy(L"李娜");
    ASSERT_TRUE(deliver(qel::kx::events::EVT_FIND_FRIEND_RESULT));
    // The one reference serves both searches: the tribe search further down is expected to fill
    // this same window, not to open another.
    dlg_search_buddy_tribe& window = *dlg_search_buddy_tribe::open_window();
    window.GetPaintManager().UpdateLayout();
    QImage grab = grab_window(window, "search_buddy");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("李娜查找好友和群组加为好友")));
    EXPECT_GT(grab_checks::ink(grab, window.GetPaintManager().FindControl(L"labBuddyNick")->GetPos(), kScale),
              30 * kScale * kScale);
    EXPECT_GT(grab_checks::ink(grab, window.GetPaintManager().FindControl(L"ctnBuddyHead")->GetPos(), kScale),
              400 * kScale * kScale)
        << "the face";

    // The tribes' default picture of the install tree, in the fixture's data folder where the
    // global data looks for it.
    const std::filesystem::path tribe_icons =
        std::filesystem::path(signed_in().bridge.host().get_path(qel::kx::path_data)) / "icon/session/tribe";
    std::filesystem::create_directories(tribe_icons);
    // With overwrite_existing the copy also works when the pictures are already there from an
    // earlier run; without it an existing file would make the copy throw.
    std::filesystem::copy(
        test_folders::dist("/data/icon/session/tribe"), tribe_icons,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    people().show_search_tribe(L"研发");
    ASSERT_TRUE(deliver(qel::kx::events::EVT_FIND_GROUP_RESULT));
    window.GetPaintManager().UpdateLayout();
    grab = grab_window(window, "search_tribe");
    auto* list = dynamic_cast<UiLib::CListUI*>(window.GetPaintManager().FindControl(L"listTribeSearchMany"));
    ASSERT_NE(list, nullptr);
    // Item 1 is examined below, which is the second row, so a list of one would not do.
    ASSERT_GE(list->GetCount(), 2);
    EXPECT_GT(grab_checks::ink(grab, list->GetItemAt(1)->GetPos(), kScale), 200 * kScale * kScale);
    UiLib::CControlUI* face = list->GetItemAt(1)->FindControl(L"btn_tribe_face");
    ASSERT_NE(face, nullptr);
    EXPECT_GT(grab_checks::ink(grab, face->GetPos(), kScale), 400 * kScale * kScale) << "the tribe's picture";
    window.Close();
    // The window goes away only as messages are pumped. Waiting for open_window() to turn null
    // keeps it from lingering into the next test.
    EXPECT_TRUE(uitest::pump_until([] { return dlg_search_buddy_tribe::open_window() == nullptr; }));
}

}  // namespace
}  // namespace people_test

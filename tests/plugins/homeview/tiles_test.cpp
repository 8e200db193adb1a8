// Member tiles over the real global data: presence images, the online count and the grid's order.
#include <QImage>
#include <uilib/button.h>

#include "hang_guard.h"
#include "homeview/face_files.h"
#include "homeview/member_item.h"
#include "homeview_fixture.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;

// A tile of a given role, as the tribe page's tiles set it.
class role_tile : public CMemberItemUI {
public:
    // The base constructor takes only the id and the name, so the inherited role_ is set here; the
    // grid sorts by it, 2 before 1 before 0.
    role_tile(uint32_t id, std::wstring name, int role) : CMemberItemUI(id, std::move(name)) { role_ = role; }
};

// Adds a second window that holds nothing but a member grid of four columns, so tiles can be
// tested without a tribe page around them.
class TilesTest : public HomeviewTest {
protected:
    void SetUp() override {
        HomeviewTest::SetUp();
        regist();
        grid_window_ = std::make_unique<TestWindow>(
            L"<Window size=\"420,400\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" default=\"true\"/>"
            L"<VerticalLayout bkcolor=\"#FFFFFFFF\"><MemberLayout name=\"grid\" columns=\"4\"/></VerticalLayout>"
            L"</Window>",
            [](const std::wstring& tag) -> UiLib::CControlUI* {
                // MemberLayout is no element of the library, so the window asks this maker for it;
                // null means that the tag is not known here either.
                return tag == L"MemberLayout" ? new CMemberLayoutUI : nullptr;
            });
        // Opened visible, since one test reads the painted pixels.
        grid_window_->open(true);
        grid_ = grid_window_->find<CMemberLayoutUI>(L"grid");
        ASSERT_NE(grid_, nullptr);
    }
    void TearDown() override {
        grid_window_->Close();
        // Closing finishes through the message queue. The wait makes sure the window is gone
        // before the base takes down the data its tiles use.
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(grid_window_->GetHWND()); }));
        HomeviewTest::TearDown();
    }
    // As the tests use them, status 0 is online, 1 busy, 3 hidden and 4 offline; device 2 gives
    // the ios badge and 4 the android one.
    void presence(uint32_t user, int status, int device) {
        data().user_status_mgr->set_status(user, status);
        data().user_status_mgr->set_status_device(user, device);
    }
    CMemberItemUI* tile(uint32_t user, const wchar_t* name, int role = 0) {
        auto* added = new role_tile(user, name, role);
        grid_->add(added);
        return added;
    }
    // Controls that are not tiles, such as the button at index 0 in the sorting test, are left
    // out.
    std::vector<uint32_t> order() const {
        std::vector<uint32_t> ids;
        for (int i = 0; i < grid_->GetCount(); ++i)
            if (auto* t = dynamic_cast<CMemberItemUI*>(grid_->GetItemAt(i))) ids.push_back(t->user_id());
        return ids;
    }

    std::unique_ptr<TestWindow> grid_window_;
    CMemberLayoutUI* grid_ = nullptr;
};

TEST_F(TilesTest, AHiddenUserIsGreyForOthersAndBadgedForHimselfAndPhonesShowTheirBadge) {
    // Users 20 and kMe get the same status and device, so any difference between their tiles comes
    // from who is signed in.
    presence(20, 3, 1);
    presence(kMe, 3, 1);
    presence(21, 0, 2);
    presence(22, 0, 4);
    presence(23, 1, 1);
    CMemberItemUI* other = tile(20, L"隐身");
    CMemberItemUI* me = tile(kMe, L"我");
    CMemberItemUI* phone = tile(21, L"张三");
    CMemberItemUI* android = tile(22, L"李四");
    CMemberItemUI* busy = tile(23, L"王五");
    const std::wstring grey = L"gray='true'";
    EXPECT_NE(other->head()->GetBkImage().str().find(grey), std::wstring::npos);
    EXPECT_TRUE(other->badge()->GetBkImage().IsEmpty());
    EXPECT_FALSE(other->is_online());
    EXPECT_EQ(me->head()->GetBkImage().str().find(grey), std::wstring::npos);
    EXPECT_EQ(me->badge()->GetBkImage(), UiLib::CDuiString(L"public/status/11X14/hide.png"));
    EXPECT_EQ(phone->badge()->GetBkImage(), UiLib::CDuiString(L"public/status/11X14/ios.png"));
    EXPECT_EQ(android->badge()->GetBkImage(), UiLib::CDuiString(L"public/status/11X14/android.png"));
    EXPECT_EQ(busy->badge()->GetBkImage(), UiLib::CDuiString(L"public/status/11X14/busy.png"));
    // Of the five tiles only the other hidden user's is not counted; the signed-in user counts as
    // online in his own view.
    EXPECT_EQ(grid_->count_online(), 4);
    EXPECT_EQ(phone->head()->GetToolTip(), UiLib::CDuiString(L"张三"));

    // The phone badge is drawn at the tile's corner.
    grid_window_->GetPaintManager().UpdateLayout();
    const QImage grab = uitest::grab(*grid_window_).convertToFormat(QImage::Format_ARGB32);
    const qreal scale = grab.devicePixelRatio() > 0 ? grab.devicePixelRatio() : 1.0;
    // The position is in layout units and the image in device pixels, so the loops multiply by the
    // scale.
    const UiLib::RECT badge = phone->badge()->GetPos();
    int dark = 0;
    for (int y = static_cast<int>(badge.top * scale); y < static_cast<int>(badge.bottom * scale); ++y)
        for (int x = static_cast<int>(badge.left * scale); x < static_cast<int>(badge.right * scale); ++x)
            dark += QColor(grab.pixel(x, y)).lightness() < 100;
    EXPECT_GT(dark, 10) << "the handset of ios.png";
}

TEST_F(TilesTest, TheGridSortsByRolePresenceAndPinyinAfterItsFirstControl) {
    // Put in with Add, not with tile(), so it is no member: sorting must leave it at index 0, and
    // order() does not list it.
    grid_->Add(new UiLib::CButtonUI);  // the add-member entry stays first
    presence(31, 4, 1);
    presence(32, 0, 1);
    presence(33, 0, 1);
    presence(34, 0, 1);
    presence(35, 4, 1);
    presence(36, 0, 1);
    tile(31, L"offline");
    tile(32, L"张三");
    tile(33, L"王五");
    tile(34, L"abc");
    tile(35, L"owner", 2);
    tile(36, L"manager", 1);
    // The pinyin table fills on the search component's worker, and a name it does not hold yet
    // has no spelling to sort by: the sort waits for the two ideographs' readings.
    const auto spelled = [](const wchar_t* name) {
        const std::wstring spelling = qel::homeview::pinyin_spelling(name);
        // A reading starts with a capital Latin letter; anything else means that the table does
        // not hold the character yet.
        return !spelling.empty() && spelling[0] >= L'A' && spelling[0] <= L'Z';
    };
    ASSERT_TRUE(hang_guard::poll_until([&] { return spelled(L"张") && spelled(L"王"); },
                                       std::chrono::seconds(10)));
    grid_->sort(true);
    EXPECT_EQ(order().front(), 35u);
    EXPECT_EQ(order()[1], 36u);
    EXPECT_EQ(order().back(), 31u);
    grid_->sort(false);
    // Role beats presence, so owner 35 leads although offline, followed by manager 36. Then come
    // the online members by spelling, abc, Wang (33) and Zhang (32), and last the offline 31.
    EXPECT_EQ(order(), (std::vector<uint32_t>{35, 36, 34, 33, 32, 31}));
    EXPECT_NE(dynamic_cast<UiLib::CButtonUI*>(grid_->GetItemAt(0)), nullptr);
    EXPECT_EQ(grid_->count_online(), 4);
}

}  // namespace

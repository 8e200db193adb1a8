// Grabs of the message tab at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): the rows' Chinese names and lines, a
// badge, a notice row's default picture and "my device"; a notice group's sub list.
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <peers/loopback/business_notices.h>
#include <uilib/tree_view.h>
#include <uilib/window.h>

#include "grab_checks.h"
#include "message/dlg_msg_main.h"
#include "interface/event_ids.h"
#include "message/dlg_msg_sub.h"
#include "message/main_list_updates.h"
#include "message_fixture.h"
#include "uitest/ui_driver.h"
#include "test_folders.h"

namespace message_test {
namespace {

// The lambda runs while the globals are initialised, so the variable is already set when main
// starts and the application object reads it. The result is kept for the tests to assert on,
// because a failed setenv would leave the grab at a scale other than kScale.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
// The minimums below are multiplied by kScale twice, since a drawn area grows in both directions:
// a minimum of 30 at scale 1 becomes 120 at scale 2.
const int kScale = grab_checks::scale();

TEST_F(MessageTest, TheMainListShowsNamesLinesBadgesAndPictures) {
    ASSERT_TRUE(scaled);
    // Times are in microseconds, so the notice, 60000000 earlier, is one minute older than the
    // chat. Both rows have unread messages, which gives them a badge to draw.
    qel::message::tree_msg_item* chat = add_row(0, 0, L"10005", 1760000000000000, 12);
    qel::message::tree_msg_item* notice = add_row(2, 3, L"oa_approve", 1760000000000000 - 60000000, 3);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(notice, nullptr);
    // add_row names a row by its id, so the Chinese names have to be set before anything is drawn.
    chat->set_row_name(L"王芳");
    notice->set_row_name(L"审批");
    notice->set_row_picture(test_folders::dist(L"/data/icon/busi_notice/third_app.png"), 0, 1);
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(host().window_handle());
    ASSERT_NE(window, nullptr);
    window->ShowWindow(true, false);
    host().layout();
    // All three controls are fetched before the grab, because control_of may scroll the list and
    // lay it out again. The positions read later then belong to the picture that was taken.
    qel::message::msg_row_control* device = control_of(main_list().row_at(0));
    qel::message::msg_row_control* chat_row = control_of(chat);
    qel::message::msg_row_control* notice_row = control_of(notice);
    ASSERT_NE(chat_row, nullptr);
    ASSERT_NE(notice_row, nullptr);
    ASSERT_NE(device, nullptr);
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    // When the variable names a folder, the picture is kept there. The scale in the file name
    // keeps runs at 1 and 2 from overwriting each other.
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/message_list_%1x.png").arg(kScale), "PNG");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("我的设备在线的王芳审批谢")));
    EXPECT_GT(grab_checks::ink(grab, chat_row->find_control(L"name")->GetPos(), kScale), 30 * kScale * kScale);
    EXPECT_GT(grab_checks::ink(grab, chat_row->find_control(L"msg_count")->GetPos(), kScale), 20 * kScale * kScale)
        << "the badge";
    EXPECT_GT(grab_checks::ink(grab, chat_row->find_control(L"time")->GetPos(), kScale), 10 * kScale * kScale);
    // Saturation tells a coloured picture from grey drawing, which a count of ink could not.
    EXPECT_GT(grab_checks::saturation(grab, notice_row->find_control(L"btnUserPic")->GetPos(), kScale), 0.3)
        << "third_app.png";
    EXPECT_GT(grab_checks::ink(grab, device->find_control(L"btnUserPic")->GetPos(), kScale), 200 * kScale * kScale)
        << "my_device/40.png";
    // At scale 1 there is no difference to find between the plain picture and its @2x twin, so the
    // check is for scale 2 only.
    if (kScale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, notice_row->find_control(L"btnUserPic")->GetPos(), kScale), 0)
            << "from its @2x twin";
    }
}

TEST_F(MessageTest, TheSubListShowsTheGroupsNameAndItsTypes) {
    ASSERT_TRUE(scaled);
    // The clock is read in seconds and the times are passed in microseconds, hence the factor of
    // 1000000. The first notice is 120 seconds old and the second 60.
    const uint64_t now = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    ASSERT_EQ(loopback::deliver_business_notice_at(signed_in().lc, signed_in().bridge.store(), kMe, 1, "报销单已通过",
                                                   (now - 120) * 1000000),
              1u);
    // Each notice's event is passed to the plug-in before the next step, so the sub list is
    // refreshed from both notices.
    ASSERT_TRUE(deliver(qel::kx::events::WM_GLB_BIZ_LAST_CONTENT));
    ASSERT_EQ(loopback::deliver_business_notice_of(signed_in().lc, signed_in().bridge.store(), kMe,
                                                   kExtraTypes[0].session, kExtraTypes[0].code, 1, "年假三天",
                                                   (now - 60) * 1000000),
              1u);
    ASSERT_TRUE(deliver(qel::kx::events::WM_GLB_BIZ_LAST_CONTENT));
    // The fixture puts three extra types in the group "oa", but only one of them gets a notice
    // here. With the type of the first notice that makes the two rows expected.
    message().RefreshSub(L"oa");
    ASSERT_EQ(sub_list().rows().size(), 2u);
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(host().window_handle());
    ASSERT_NE(window, nullptr);
    window->ShowWindow(true, false);
    host().layout();
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/message_sub_list_%1x.png").arg(kScale), "PNG");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("办公审批请假返回年假三天报销单已通过")));
    UiLib::CControlUI* title = sub_list().GetRoot()->FindControl(L"lab_name");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(grab_checks::ink(grab, title->GetPos(), kScale), 20 * kScale * kScale);
    EXPECT_GT(grab_checks::ink(grab, sub_list().GetRoot()->FindControl(L"btn_back")->GetPos(), kScale),
              10 * kScale * kScale);
    // Each type received one notice, so both rows must draw a badge. Its minimum is lower than the
    // name's because it holds a single digit.
    for (qel::message::tree_busi_type_item* row : sub_list().rows()) {
        EXPECT_GT(grab_checks::ink(grab, row->find_control(L"name")->GetPos(), kScale), 20 * kScale * kScale);
        EXPECT_GT(grab_checks::ink(grab, row->find_control(L"msg_count")->GetPos(), kScale), 10 * kScale * kScale)
            << "the unread badge";
        EXPECT_GT(grab_checks::saturation(grab, row->find_control(L"btnUserPic")->GetPos(), kScale), 0.3)
            << "third_app.png";
    }
}

}  // namespace
}  // namespace message_test

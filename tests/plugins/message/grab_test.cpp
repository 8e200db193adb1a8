// Grabs of the message tab at the scale this binary runs at (GRAB_SCALE: 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): the rows' Chinese names and lines, a
// badge, a notice row's default picture and "my device".
#include <QImage>
#include <cstdlib>
#include <uilib/tree_view.h>
#include <uilib/window.h>

#include "grab_checks.h"
#include "message/dlg_msg_main.h"
#include "message/main_list_updates.h"
#include "message_fixture.h"
#include "uitest/ui_driver.h"

namespace message_test {
namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", GRAB_SCALE == 2 ? "2" : "1", 1) == 0; }();
constexpr int kScale = GRAB_SCALE;

TEST_F(MessageTest, TheMainListShowsNamesLinesBadgesAndPictures) {
    ASSERT_TRUE(scaled);
    qel::message::tree_msg_item* chat = add_row(0, 0, L"10005", 1760000000000000, 12);
    qel::message::tree_msg_item* notice = add_row(2, 3, L"oa_approve", 1760000000000000 - 60000000, 3);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(notice, nullptr);
    chat->set_row_name(L"王芳");
    notice->set_row_name(L"审批");
    notice->set_row_picture(QEL_DIST_DIR L"/data/icon/busi_notice/third_app.png", 0, 1);
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(host().window_handle());
    ASSERT_NE(window, nullptr);
    window->ShowWindow(true, false);
    host().layout();
    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/message_list_%1x.png").arg(kScale), "PNG");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("我的设备在线的王芳审批谢")));
    EXPECT_GT(grab_checks::ink(grab, chat->find_control(L"name")->GetPos(), kScale), 30 * kScale * kScale);
    EXPECT_GT(grab_checks::ink(grab, chat->find_control(L"msg_count")->GetPos(), kScale), 20 * kScale * kScale)
        << "the badge";
    EXPECT_GT(grab_checks::ink(grab, chat->find_control(L"time")->GetPos(), kScale), 10 * kScale * kScale);
    EXPECT_GT(grab_checks::saturation(grab, notice->find_control(L"btnUserPic")->GetPos(), kScale), 0.3)
        << "third_app.png";
    auto* device = dynamic_cast<qel::message::tree_msg_item*>(main_list().tree()->GetItemAt(0));
    ASSERT_NE(device, nullptr);
    EXPECT_GT(grab_checks::ink(grab, device->find_control(L"btnUserPic")->GetPos(), kScale), 200 * kScale * kScale)
        << "my_device/40.png";
    if (kScale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, notice->find_control(L"btnUserPic")->GetPos(), kScale), 0)
            << "from its @2x twin";
    }
}

}  // namespace
}  // namespace message_test

// Grabs of the main window at the scale this binary runs at (GRAB_SCALE: 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists), over the real global data of a user
// with a Chinese name who is online: the name, the head picture with its badge and the title
// line's images.
#include <QDir>
#include <QImage>
#include <cstdlib>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "interface/statebank_wrapper.h"
#include "login_tree.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", GRAB_SCALE == 2 ? "2" : "1", 1) == 0; }();

// Pixels within a control (device pixels) that `pick` accepts.
template <class Pick>
int pixels(const QImage& image, const UiLib::RECT& rc, int scale, Pick pick) {
    int count = 0;
    for (int y = rc.top * scale; y < rc.bottom * scale; ++y)
        for (int x = rc.left * scale; x < rc.right * scale; ++x) count += pick(QColor(image.pixel(x, y)));
    return count;
}

bool green(const QColor& c) {
    return c.green() > 140 && c.red() < 90 && c.blue() < 130;
}

class MainGrab : public LoginTree {};

}  // namespace

TEST_F(MainGrab, ShowsTheUsersChineseNameAndTheOnlineBadgeAtTheDeviceResolution) {
    ASSERT_TRUE(scaled);
    load_components();
    qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
    ASSERT_TRUE(data && data->user_mgr && data->user_status_mgr);
    {
        qel::glb::iuser_mgr* users = data->user_mgr.get();
        users->lock();
        qel::kx::interface_lock guard(users);
        ASSERT_NE(users->user, nullptr);
        users->user->user_id = 10087;
        users->user->nickname->assign(L"张晓明");
    }
    data->user_status_mgr->set_my_status(presence_online);

    auto* window = new dlg_ferlo_main;
    const UiLib::HWND handle = window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return logged("dlg_ferlo_main: system-event thread started"); }));
    uitest::pump_for(50);
    UiLib::CPaintManagerUI& pm = *window->paint_manager();
    EXPECT_EQ(std::wstring(pm.FindControl(L"head_user_name")->GetText()), L"张晓明");
    EXPECT_NE(window->head_badge().find(L"online.png"), std::wstring::npos);

    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    const int scale = GRAB_SCALE;
    EXPECT_TRUE(grab.save(QDir(QString::fromStdString(tree.root().string())).filePath("main.png"), "PNG"));
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/main_%1x.png").arg(scale), "PNG");
    EXPECT_EQ(grab.width(), 320 * scale);

    const UiLib::RECT head = pm.FindControl(L"head_user")->GetPos();
    const UiLib::RECT badge{head.left + 19, head.top + 16, head.left + 30, head.top + 30};
    EXPECT_GT(pixels(grab, badge, scale, green), 20 * scale * scale) << "the online badge is drawn";
    EXPECT_GT(pixels(grab, head, scale, [](const QColor& c) { return c.blue() > 200 && c.red() < 80; }),
              300 * scale * scale)
        << "the default face (blue) is the head picture";
    const UiLib::RECT name = pm.FindControl(L"head_user_name")->GetPos();
    EXPECT_GT(pixels(grab, name, scale, [](const QColor& c) { return c.lightness() > 200; }),
              40 * scale * scale)
        << "the name is written in white on the title line";
    const UiLib::RECT logo = pm.FindControl(L"lab_logo")->GetPos();
    EXPECT_GT(pixels(grab, logo, scale, [](const QColor& c) { return c.lightness() > 200; }),
              200 * scale * scale)
        << "the logo tile is drawn";

    const UiLib::HWND closing = handle;
    window->Close();
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(closing); }));
}

// Grabs of the main window at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists), over the real global data of a user
// with a Chinese name who is online: the name, the head picture with its badge and the title
// line's images.
#include <QDir>
#include <QImage>
#include <cstdlib>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "grab_checks.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "login_tree.h"
#include "uilib/event_center.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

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

bool red(const QColor& c) {
    return c.red() > 200 && c.green() < 120 && c.blue() < 120;
}

class MainGrab : public LoginTree {
protected:
    // The main window over the global data of user 10087, online, once it started.
    dlg_ferlo_main* open_main() {
        load_components();
        qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
        if (!data || !data->user_mgr || !data->user_status_mgr) return nullptr;
        {
            qel::glb::iuser_mgr* users = data->user_mgr.get();
            users->lock();
            qel::kx::interface_lock guard(users);
            if (!users->user) return nullptr;
            users->user->user_id = 10087;
            users->user->nickname->assign(L"张晓明");
        }
        data->user_status_mgr->set_my_status(presence_online);
        auto* window = new dlg_ferlo_main;
        if (!window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0)) return nullptr;
        if (!uitest::pump_until([&] { return logged("dlg_ferlo_main: system-event thread started"); }))
            return nullptr;
        return window;
    }
    QImage grab(dlg_ferlo_main& window, const char* name) {
        EXPECT_TRUE(uitest::pump_paints());
        const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
        if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
            image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(grab_checks::scale()),
                       "PNG");
        return image;
    }
    void close(dlg_ferlo_main* window) {
        const UiLib::HWND closing = window->GetHWND();
        window->Close();
        ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(closing); }));
    }
};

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
    ASSERT_TRUE(uitest::pump_paints());
    UiLib::CPaintManagerUI& pm = *window->paint_manager();
    EXPECT_EQ(std::wstring(pm.FindControl(L"head_user_name")->GetText()), L"张晓明");
    EXPECT_NE(window->head_badge().find(L"online.png"), std::wstring::npos);

    const QImage grab = uitest::grab(*window).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    EXPECT_TRUE(grab.save(QDir(QString::fromStdString(tree.root().string())).filePath("main.png"), "PNG"));
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/main_%1x.png").arg(scale), "PNG");
    EXPECT_EQ(grab.width(), pm.GetClientSize().cx * scale);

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

TEST_F(MainGrab, TheUnreadBadgeAndTheNewTipsDrawOverTheirButtons) {
    ASSERT_TRUE(scaled);
    dlg_ferlo_main* window = open_main();
    ASSERT_NE(window, nullptr);
    const int scale = grab_checks::scale();
    for (const wchar_t* name : {L"orgpane", L"message"}) {
        main_tab_info tab;
        tab.show_kind = 1;
        tab.page_kind = 6;
        tab.caption = name;
        tab.name = name;
        tab.module_id = L"idll.plugin_a.dll";
        window->add_main_tab(tab);
    }
    window->badges()->create_badge();
    UiLib::CPaintManagerUI& pm = *window->paint_manager();
    UiLib::CControlUI* badge = window->badges()->badge();
    ASSERT_NE(badge, nullptr);

    // One digit, then "99+": a red pill with white text, twice as wide.
    int one_digit = 0;
    for (const int64_t total : {int64_t{7}, int64_t{1000}}) {
        get_main_event_center().SendEvent(qel::kx::events::EVT_NOTICE_UNREAD_TOTAL,
                                          static_cast<UiLib::WPARAM>(total), 0);
        const QImage image = grab(*window, total == 7 ? "badge_7" : "badge_99plus");
        const UiLib::RECT at = badge->GetPos();
        EXPECT_EQ(at.right - at.left, total == 7 ? 16 : 32) << total;
        const int reds = pixels(image, at, scale, red);
        const int whites = pixels(image, at, scale, [](const QColor& c) { return c.lightness() > 220; });
        EXPECT_GT(reds, (total == 7 ? 120 : 240) * scale * scale) << total;
        EXPECT_GT(whites, 6 * scale * scale) << "the count is written in white: " << total;
        if (total == 7)
            one_digit = reds;
        else
            EXPECT_GT(reds, one_digit * 3 / 2) << "the wider pill";
    }
    get_main_event_center().SendEvent(qel::kx::events::EVT_NOTICE_UNREAD_TOTAL, 0, 0);
    EXPECT_EQ(pixels(grab(*window, "badge_0"), badge->GetPos(), scale, red), 0) << "no unread, no badge";

    // The "new" dot on the enterprise tab and the "new" label on the settings button.
    const UiLib::RECT tab = pm.FindControl(L"orgpane")->GetPos();
    const UiLib::RECT dot{tab.left + 37, tab.top + 10, tab.left + 44, tab.top + 17};
    EXPECT_EQ(pixels(grab(*window, "no_tips"), dot, scale, red), 0);
    UiLib::EventCenter::GetInstance().SendEvent(qel::kx::events::EVT_ENT_LIST_EMPTY, 0, 0);
    EXPECT_GT(pixels(grab(*window, "ent_tip"), dot, scale, red), 25 * scale * scale);

    const UiLib::RECT setting = pm.FindControl(L"main_setting")->GetPos();
    const UiLib::RECT label{setting.left + 10, setting.top, setting.right, setting.top + 16};
    EXPECT_EQ(pixels(grab(*window, "no_setting_tip"), label, scale, red), 0);
    manager->main().get_statebank_wrapper()->common_data_mgr->set_latest_version(L"999.0.0.0");
    window->update_setting_tip();
    EXPECT_GT(pixels(grab(*window, "setting_tip"), label, scale, red), 80 * scale * scale);
    close(window);
}

// Before any plug-in adds a page: the page greets the user by name with the empty-state line,
// the search box shows its tip, and the title line's buttons are light icons drawn flat on the
// dark line (no light tiles).
TEST_F(MainGrab, AnEmptyWindowGreetsTheUserAndDrawsTheSearchTipAndFlatTitleIcons) {
    ASSERT_TRUE(scaled);
    dlg_ferlo_main* window = open_main();
    ASSERT_NE(window, nullptr);
    const int scale = grab_checks::scale();
    UiLib::CPaintManagerUI& pm = *window->paint_manager();
    EXPECT_EQ(std::wstring(pm.FindControl(L"main_empty_name")->GetText()), L"张晓明");
    const QImage image = grab(*window, "empty");
    EXPECT_TRUE(
        image.save(QDir(QString::fromStdString(tree.root().string())).filePath("main_empty.png"), "PNG"));
    const auto dark = [](const QColor& c) { return c.lightness() < 200; };
    for (const wchar_t* name : {L"main_empty_name", L"main_empty_text", L"main_search"}) {
        UiLib::CControlUI* shown = pm.FindControl(name);
        ASSERT_TRUE(shown && shown->IsVisible()) << qPrintable(QString::fromWCharArray(name));
        EXPECT_GT(pixels(image, shown->GetPos(), scale, dark), 20 * scale * scale)
            << qPrintable(QString::fromWCharArray(name)) << " is written";
    }
    for (const wchar_t* key : {L"search_tip", L"empty_state"})
        EXPECT_TRUE(grab_checks::has_glyphs(
            QString::fromStdWString(UiLib::CLanguageUI::GetString(L"main", key).GetData())))
            << qPrintable(QString::fromWCharArray(key));

    for (const wchar_t* name :
         {L"main_setting", L"btnSysMin", L"btnSysClose", L"btn_head_user_status", L"main_add"}) {
        const UiLib::RECT at = pm.FindControl(name)->GetPos();
        const QColor corner(image.pixel(at.left * scale + 1, at.top * scale + 1));
        EXPECT_LT(corner.lightness(), 80) << qPrintable(QString::fromWCharArray(name)) << ": no light tile";
        EXPECT_GT(pixels(image, at, scale, [](const QColor& c) { return c.lightness() > 180; }),
                  6 * scale * scale)
            << qPrintable(QString::fromWCharArray(name)) << ": a light icon";
    }
    close(window);
}

// The left tab bar with the plug-ins' own icons (as the message, contacts, directory and
// discovery plug-ins register them): the chosen tab shows it is chosen, its icon on a blue disc
// and its caption in blue, and no other tab does; a click moves the mark.
TEST_F(MainGrab, TheChosenLeftTabAloneShowsItsBlueMark) {
    ASSERT_TRUE(scaled);
    dlg_ferlo_main* window = open_main();
    ASSERT_NE(window, nullptr);
    const int scale = grab_checks::scale();
    const std::wstring icons = (tree.data() / "icon").wstring() + L"/";
    const struct {
        const wchar_t* name;
        const wchar_t* caption;
        const wchar_t* icon;
    } tabs[] = {{L"message", L"消息", L"msg"},
                {L"peoplepane", L"联系人", L"linkman"},
                {L"orgpane", L"组织", L"ent"},
                {L"discovery", L"发现", L"discovery"}};
    for (const auto& t : tabs) {
        main_tab_info tab;
        tab.show_kind = 1;
        tab.page_kind = 6;
        tab.caption = t.caption;
        tab.name = t.name;
        tab.normal_image = icons + t.icon + L".png";
        tab.selected_image = icons + t.icon + L"_sel.png";
        tab.module_id = L"idll.plugin_a.dll";
        window->add_main_tab(tab);
    }
    UiLib::CPaintManagerUI& pm = *window->paint_manager();
    const auto blue = [](const QColor& c) { return c.blue() > c.red() + 80; };
    for (const auto& chosen : tabs) {
        SCOPED_TRACE(QString::fromWCharArray(chosen.name).toStdString());
        ASSERT_TRUE(uitest::click(*window, pm, chosen.name));
        const QImage image = grab(*window, "left_tabs");
        for (const auto& t : tabs) {
            const UiLib::RECT at = pm.FindControl(t.name)->GetPos();
            const UiLib::RECT icon{at.left + 9, at.top + 10, at.left + 41, at.top + 42};
            const UiLib::RECT caption{at.left, at.top + 42, at.right, at.bottom};
            if (&t == &chosen) {
                EXPECT_GT(pixels(image, icon, scale, blue), 300 * scale * scale) << "the disc";
                EXPECT_GT(pixels(image, caption, scale, blue), 8 * scale * scale) << "the caption";
            } else {
                EXPECT_EQ(pixels(image, at, scale, blue), 0) << QString::fromWCharArray(t.name).toStdString();
            }
        }
    }
    close(window);
}

// The frameless main window draws a one-pixel border all round, so it stands apart from a window
// of the same colours behind it; inside the border its own parts show.
TEST_F(MainGrab, TheMainWindowDrawsAOnePixelBorderAllRound) {
    ASSERT_TRUE(scaled);
    dlg_ferlo_main* window = open_main();
    ASSERT_NE(window, nullptr);
    const QImage image = grab(*window, "border");
    const QRgb border = qRgb(0xD0, 0xD6, 0xDE);
    EXPECT_EQ(grab_checks::off_border_pixels(image, border, grab_checks::scale()), 0)
        << "device pixels of the outer ring in another colour";
    const QImage inner = image.copy(grab_checks::scale(), grab_checks::scale(), image.width() - 2 * grab_checks::scale(),
                                    image.height() - 2 * grab_checks::scale());
    EXPECT_GT(grab_checks::off_border_pixels(inner, border, grab_checks::scale()), inner.width()) << "the window's own parts inside it";
    close(window);
}

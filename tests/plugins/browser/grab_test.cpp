// Grabs at the scale of this run (grab_checks::scale(), 1 or 2, set through QT_SCALE_FACTOR before
// the application object exists): the tabbed window with three tabs of Chinese titles, the
// selected one with its close box, and an HTML pop-up that slid in, each inside its border. MIRVO_KEEP_GRABS=<folder>
// keeps the PNGs.
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <uilib/process_windows.h>
#include <uilib/screen.h>
#include <uilib/language.h>
#include <uitest/ui_driver.h>

#include "browser/browser_tab.h"
#include "browser/panel_browser.h"
#include "browser/window_browser.h"
#include "browser/window_simple_browser.h"
#include "browser/list_ex.h"
#include "browser/module_services.h"
#include "browser/wnd_downloader.h"
#include "grab_checks.h"
#include "page_bridge_fixture.h"
#include "test_folders.h"

namespace browser_test {

namespace {

// A screen that holds the tabbed window's 1024 x 700 at 200 %.
const bool scaled = [] {
    // The last argument lets setenv replace values inherited from the shell. Both calls must
    // return 0 for the flag to be true, and each test asserts it first, because at another scale
    // the pixel coordinates computed below would miss what they aim at.
    return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0 &&
           setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + OFFSCREEN_SCREEN).c_str(), 1) == 0;
}();
const int kScale = grab_checks::scale();
// The one-pixel border of every frameless window, so that windows of the same colours stay apart.
const QRgb kBorder = qRgb(0xD0, 0xD6, 0xDE);

using qel::browser::CBrowserTabUI;
using qel::browser::window_browser;
using qel::browser::window_simple_browser;

// Converts to one pixel format before any colour is compared. With the folder set, a grab is also
// written under its name and scale, for example browser_tabbed_window_2x.png, and a later grab of
// the same name replaces the earlier one.
QImage grab_of(UiLib::CWindowWnd& window, const char* name) {
    const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/browser_%1_%2x.png").arg(name).arg(kScale), "PNG");
    return image;
}

class BrowserGrab : public PageBridge {
protected:
    // This static method hides the base's, so the base's is called explicitly. It comes first
    // because it brings up the application object and the engine.
    static void SetUpTestSuite() {
        PageBridge::SetUpTestSuite();
        // The images the build drew and copied live in the install tree.
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    }
};

// Shrinks a rectangle by the same amount on all four sides, in unscaled pixels. A 16 x 16 box
// shrunk by 3 leaves its middle 10 x 10, so ink counts leave out what is drawn along the edge.
UiLib::RECT inner(const UiLib::RECT& rc, int by) {
    return {rc.left + by, rc.top + by, rc.right - by, rc.bottom - by};
}

TEST_F(BrowserGrab, TheTabbedWindowWithThreeTabs) {
    ASSERT_TRUE(scaled);
    const wchar_t* titles[] = {L"工作台", L"通讯录管理", L"企业公告"};
    for (int i = 0; i < 3; ++i) {
        // The title is set by the page's own script, so a tab that shows it proves that its page
        // was fetched, ran and passed its title on. Each page needs its own path to keep its own
        // answer on the server.
        const std::wstring url = serve("/grab" + std::to_string(i) + ".html",
                                       "document.title = '" + QString::fromWCharArray(titles[i]).toStdString() + "';");
        ASSERT_TRUE(window_browser::instance()->open_url(url, qel::browser::target_new_tab, i, -1, nullptr, 0));
    }
    window_browser& window = *window_browser::instance();
    std::vector<CBrowserTabUI*> tabs = window.tabs();
    // Stops the test here if the count differs, since the indexes 0 to 2 are used unchecked from
    // now on.
    ASSERT_EQ(tabs.size(), 3u);
    // The pages' titles as the tabs show them.
    ASSERT_TRUE(pump_until([&] {
        // The pages load independently, so the wait ends only when all three titles stand at the
        // same time, in the order of opening.
        for (int i = 0; i < 3; ++i)
            if (tabs[i]->GetText() != titles[i]) return false;
        return true;
    }));
    // Selecting the middle tab makes it a neighbour of both others. The parting lines expected
    // below depend on that.
    tabs[1]->Selected(true);
    ASSERT_TRUE(pump_until([&] { return window.GetWidget()->isVisible(); }));
    // The positions read from the tabs and buttons below are only as fresh as the last layout.
    window.WindowImplBase::GetPaintManager().UpdateLayout();
    // The grab draws the window as it stands: what the selection and the layout asked for runs first.
    ASSERT_TRUE(uitest::pump_paints());
    const QImage grab = grab_of(window, "tabbed_window");
    // The image is measured in device pixels and the client area in unscaled ones: a width of 1024
    // must give 2048 at scale 2. This catches a scale factor that did not take effect.
    ASSERT_EQ(grab.width(), window.WindowImplBase::GetPaintManager().GetClientSize().cx * kScale);
    // This looks at the titles alone and not at the grab; that something was drawn in each tab is
    // checked in the loop below.
    for (const wchar_t* title : titles) EXPECT_TRUE(grab_checks::has_glyphs(QString::fromWCharArray(title)));
    EXPECT_EQ(grab_checks::off_border_pixels(grab, kBorder, kScale), 0) << "the frameless window's border all round";
    for (CBrowserTabUI* tab : tabs) {
        const UiLib::RECT& pos = tab->GetPos();
        // Centres a 16-pixel square in the tab's height: a tab 30 high leaves (30 - 16) / 2 = 7
        // rows above it. The icon and the close box share this top, and the title lies between
        // them, from 28 after the left edge to 26 before the right.
        const int top = pos.top + (pos.bottom - pos.top - 16) / 2;
        const UiLib::RECT icon{pos.left + 6, top, pos.left + 22, top + 16};
        // Ink is counted over an area, so the threshold grows with the square of the scale: 40 at
        // scale 1, 160 at scale 2.
        EXPECT_GT(grab_checks::ink(grab, icon, kScale), 40 * kScale * kScale) << "the page icon";
        EXPECT_GT(grab_checks::ink(grab, {pos.left + 28, pos.top, pos.right - 26, pos.bottom}, kScale),
                  30 * kScale * kScale)
            << "the title";
        const UiLib::RECT close{pos.right - 22, top, pos.right - 6, top + 16};
        // The close box is expected on the selected tab; for the others nothing is claimed here.
        if (tab->IsSelected()) {
            EXPECT_GT(grab_checks::ink(grab, inner(close, 3), kScale), 8 * kScale * kScale) << "the close box";
        }
        // An image merely doubled changes colour at even device pixels, so a step at an odd one
        // points to a finer image. At scale 1 there is nothing to tell apart.
        if (kScale == 2) {
            EXPECT_GT(grab_checks::odd_steps(grab, icon, kScale), 0) << "the icon's @2x twin";
        }
    }
    // Only unselected neighbours are parted, by a line at the right edge alone.
    EXPECT_EQ((std::vector<bool>{tabs[0]->parting_line(), tabs[1]->parting_line(), tabs[2]->parting_line()}),
              (std::vector<bool>{false, false, true}));
    const UiLib::RECT& last = tabs[2]->GetPos();
    const int middle = (last.top + last.bottom) / 2 * kScale;
    // The right edge is exclusive, so the tab's last device column is one less: a right edge of
    // 300 at scale 2 gives column 599. The next check reads the tab's first column, which must not
    // have the line's colour.
    EXPECT_EQ(grab.pixelColor(last.right * kScale - 1, middle), QColor(0xCB, 0xCB, 0xCB));
    EXPECT_NE(grab.pixelColor(last.left * kScale, middle), QColor(0xCB, 0xCB, 0xCB));
    // Two pixels in from the left lies before the icon, which starts at 6, so the plain background
    // is read. The row is the last tab's middle, which holds for this tab because they stand side
    // by side.
    EXPECT_EQ(grab.pixelColor((tabs[1]->GetPos().left + 2) * kScale, middle), QColor(0xF2, 0xF2, 0xF2))
        << "the selected tab's background";
    // The cast is unchecked and relies on the tabs opened above having a panel_browser as their
    // page.
    auto* panel = static_cast<qel::browser::panel_browser*>(tabs[1]->page());
    for (const wchar_t* button : {L"btn_goback", L"btn_refresh"}) {
        UiLib::CControlUI* control = panel->GetRoot()->FindControl(button);
        ASSERT_NE(control, nullptr);
        EXPECT_GT(grab_checks::ink(grab, inner(control->GetPos(), 6), kScale), 20 * kScale * kScale)
            << testing::PrintToString(std::wstring(button));
    }
    // Closing finishes only while events are pumped. Waiting until no current window is left keeps
    // this one from reaching the next test.
    window.Close();
    ASSERT_TRUE(pump_until([] { return window_browser::current() == nullptr; }));
}

TEST_F(BrowserGrab, AnHtmlPopupThatSlidIn) {
    ASSERT_TRUE(scaled);
    // The body's background, #1E6FD9, is the colour the wait below looks for in the grab.
    ASSERT_TRUE(window_simple_browser::show_html(
        L"<html><body style='margin:0;background:#1E6FD9;color:#fff;font:16px sans-serif'>新的审批待处理</body></html>",
        260, 120, 0, 1));
    UiLib::WindowImplBase* popup = nullptr;
    // The call above only reports success, so the pop-up is looked up by its class name among the
    // process's windows. If several match, the last one is taken.
    for (UiLib::HWND handle : UiLib::EnumWindows()) {
        wchar_t name[64] = {};
        if (UiLib::GetClassName(handle, name, 64) && std::wstring(name) == L"window_simple_browser")
            popup = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(handle));
    }
    ASSERT_NE(popup, nullptr);
    UiLib::RECT area{};
    ASSERT_TRUE(UiLib::GetWorkArea(&area));
    QWidget* widget = popup->GetWidget();
    // Being visible is not enough while the window still slides. It rests 5 pixels above the
    // bottom of the work area: with a bottom of 1040 and a height of 120, at y = 915.
    ASSERT_TRUE(pump_until([&] { return widget->isVisible() && widget->y() == area.bottom - widget->height() - 5; }));
    UiLib::CControlUI* page = popup->GetPaintManager().FindControl(L"layout_browser");
    ASSERT_NE(page, nullptr);
    // The page is drawn once its first frame arrived.
    QImage grab;
    // Each round takes a new grab, and the last one is kept for the checks that follow. The
    // sampled point lies 4 pixels in from the page's lower left corner, away from the text at the
    // top.
    EXPECT_TRUE(pump_until([&] {
        grab = grab_of(*popup, "html_popup");
        const UiLib::RECT& rc = page->GetPos();
        return grab.pixelColor((rc.left + 4) * kScale, (rc.bottom - 4) * kScale) == QColor(0x1E, 0x6F, 0xD9);
    }));
    UiLib::CControlUI* close = popup->GetPaintManager().FindControl(L"btnSysClose");
    ASSERT_NE(close, nullptr);
    EXPECT_GT(grab_checks::ink(grab, inner(close->GetPos(), 6), kScale), 10 * kScale * kScale) << "the close icon";
    EXPECT_EQ(grab_checks::off_border_pixels(grab, kBorder, kScale), 0) << "its border, over the page too";
    popup->Close();
}

// The finished and the failed task are added directly, while the running one arrives through the
// event centre, first as a created task and then as its progress.
TEST_F(BrowserGrab, TheDownloadListInItsThreeStates) {
    ASSERT_TRUE(scaled);
    using qel::browser::DownLoadTaskInfo;
    qel::browser::wnd_downloader* manager = qel::browser::wnd_downloader::instance();
    ASSERT_NE(manager, nullptr);
    DownLoadTaskInfo done;
    done.taskid = 901;
    done.filename = L"季度报告.pdf";
    done.filesize = 1536 * 1024;
    done.taskstatus = DownLoadTaskInfo::ItemDone;
    ASSERT_TRUE(manager->add_task(done, true, false));
    DownLoadTaskInfo failed = done;
    failed.taskid = 902;
    failed.filename = L"安装包.zip";
    failed.taskstatus = DownLoadTaskInfo::ItemFailed;
    ASSERT_TRUE(manager->add_task(failed, true, false));
    // The payloads are shared pointers, so they stay alive until the posted events are handled in
    // the pump below. The progress names its task by the id 903, so the creation is posted first.
    auto running = std::make_shared<DownLoadTaskInfo>();
    running->taskid = 903;
    running->filename = L"会议纪要.docx";
    running->taskstatus = DownLoadTaskInfo::ItemNew;
    qel::browser::module_event_center().PostEvent(qel::browser::DLEVT_TASK_CREATED, 0, 0, running);
    auto progress = std::make_shared<qel::browser::download_progress>();
    progress->taskid = 903;
    progress->percent = 40;
    qel::browser::module_event_center().PostEvent(qel::browser::DLEVT_TASK_PROGRESS, 0, 0, progress);
    // Three tasks are in the list, but only the one at 40 % counts as running.
    ASSERT_TRUE(pump_until([&] { return manager->running_count() == 1; }));
    manager->show_at({40, 40, 40 + 350, 40 + 400});
    ASSERT_TRUE(pump_until([&] { return manager->GetWidget()->isVisible(); }));
    manager->GetPaintManager().UpdateLayout();
    ASSERT_TRUE(uitest::pump_paints());
    const QImage grab = grab_of(*manager, "download_list");
    for (const wchar_t* name : {L"季度报告.pdf", L"安装包.zip", L"会议纪要.docx"})
        EXPECT_TRUE(grab_checks::has_glyphs(QString::fromWCharArray(name)));
    for (const auto& [key, task] : manager->tasks()) {
        SCOPED_TRACE(task.taskid);
        UiLib::CControlUI* icon = task.item->FindControl(L"ctl_icon");
        ASSERT_NE(icon, nullptr);
        const UiLib::RECT& at = icon->GetPos();
        // Only the upper 20 rows are counted, so the state's mark, which starts at row 25, cannot
        // pass for the file's icon.
        EXPECT_GT(grab_checks::ink(grab, {at.left, at.top, at.left + 34, at.top + 20}, kScale), 100 * kScale * kScale)
            << "the file's icon";
        if (task.taskstatus != DownLoadTaskInfo::ItemDownloading) {
            EXPECT_GT(grab_checks::ink(grab, {at.left + 23, at.top + 25, at.left + 37, at.top + 39}, kScale),
                      20 * kScale * kScale)
                << "the state's mark";
        }
        if (kScale == 2) {
            EXPECT_GT(grab_checks::odd_steps(grab, {at.left, at.top, at.left + 34, at.top + 34}, kScale), 0);
        }
    }
    // Takes the last entry in key order as the running task.
    const DownLoadTaskInfo& loading = manager->tasks().rbegin()->second;
    UiLib::CControlUI* bar = loading.item->FindControl(L"progress");
    ASSERT_NE(bar, nullptr);
    const UiLib::RECT& rail = bar->GetPos();
    const int middle = (rail.top + rail.bottom) / 2 * kScale;
    // The sample lies a fifth of the way along, well inside the 40 % fill: on a rail 200 wide it
    // is at 40 and the fill ends at 80. The next one, 4 pixels before the end, must still show the
    // empty rail.
    EXPECT_EQ(grab.pixelColor((rail.left + (rail.right - rail.left) / 5) * kScale, middle), QColor(0x3A, 0x95, 0xDE))
        << "40 % filled";
    EXPECT_EQ(grab.pixelColor((rail.right - 4) * kScale, middle), QColor(0xE6, 0xE6, 0xE6));
    // The manager is reached through a shared instance, so it is destroyed here to keep these
    // three tasks out of later tests.
    qel::browser::wnd_downloader::destroy();
}

}  // namespace

}  // namespace browser_test

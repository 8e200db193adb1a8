// The tabbed browser window: where a page is placed by mode and tab id, which tab is selected
// after a close, the tab widths, pop-ups as tabs, the filling of page addresses and the local
// service's conference page, which leaves no blank tab behind.
#include "browser/window_browser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <peers/loopback/http_peer.h>
#include <peers/loopback/meeting_page_server.h>
#include <uilib/log.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include "browser/browser_tab.h"
#include "browser/module_services.h"
#include "browser/panel_browser.h"
#include "page_bridge_fixture.h"
#include "plugin_recorders.h"
#include "qel_browser/script_call.h"
#include "qelcef/engine.h"
#include "qelcef/page.h"
#include "test_folders.h"

namespace browser_test {

namespace {

using qel::browser::CBrowserTabUI;
using qel::browser::window_browser;

class TabbedWindow : public PageBridge {
protected:
    static void SetUpTestSuite() {
        PageBridge::SetUpTestSuite();
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
    }
    void SetUp() override { close_window(); }
    void TearDown() override { close_window(); }

    static void close_window() {
        if (window_browser* window = window_browser::current()) window->Close();
        ASSERT_TRUE(pump_until([] { return window_browser::current() == nullptr; }));
    }
    static window_browser& window() { return *window_browser::instance(); }
    static bool place(const std::wstring& url, int32_t mode, int32_t tab_id, int64_t ent_id = -1) {
        return window().open_url(url, mode, tab_id, ent_id, nullptr, 0);
    }
    static std::vector<int> ids() {
        std::vector<int> found;
        for (CBrowserTabUI* tab : window().tabs()) found.push_back(tab->id());
        return found;
    }
    static int selected() {
        const std::vector<CBrowserTabUI*> tabs = window().tabs();
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i]->IsSelected()) return static_cast<int>(i);
        return -1;
    }
    static std::wstring page_home(int index) {
        auto* panel = static_cast<qel::browser::panel_browser*>(window().tabs()[index]->page());
        return panel->get_browser()->GetHomePage().GetData();
    }
    static std::wstring current_url() { return window().current_browser()->GetCurUrl().GetData(); }
};

TEST_F(TabbedWindow, PlacementByModeAndTabId) {
    const std::wstring a = serve("/a.html", "");
    const std::wstring b = serve("/b.html", "");
    // Any mode into a window without tabs adds one.
    EXPECT_FALSE(place(L"", 0, -1));
    EXPECT_TRUE(place(a, 1, 5));
    EXPECT_EQ(ids(), std::vector<int>{5});
    EXPECT_EQ(page_home(0), a);

    struct placement {
        int32_t mode;
        int32_t tab_id;
        std::vector<int> ids;
        int selected;
        bool loads_b;
    };
    // Each case starts from tabs 5 (selected) and 7, both showing a.
    const placement cases[] = {
        {0, -1, {5, 7, -1}, 2, false},  // new tab, given b as its page
        {1, -1, {5, 7}, 0, true},       // the current tab loads
        {2, 7, {5, 7}, 1, false},       // tab 7 selected, not loaded again
        {2, 9, {9, 7}, 0, true},        // no tab 9: the current one takes the id and loads
        {3, 7, {5, 7}, 1, false},      {3, 9, {5, 7, 9}, 2, false},  // no tab 9: a new one
        {8, 7, {5, 7}, 0, false},                                    // an unknown mode opens nothing
    };
    for (const placement& c : cases) {
        close_window();
        ASSERT_TRUE(place(a, 0, 5));
        ASSERT_TRUE(place(a, 0, 7));
        window().tabs()[0]->Selected(true);
        ASSERT_TRUE(pump_until([&] { return current_url() == a; }));
        EXPECT_TRUE(place(b, c.mode, c.tab_id)) << c.mode << " " << c.tab_id;
        EXPECT_EQ(ids(), c.ids) << c.mode << " " << c.tab_id;
        EXPECT_EQ(selected(), c.selected) << c.mode << " " << c.tab_id;
        if (c.loads_b) {
            EXPECT_TRUE(pump_until([&] { return current_url() == b; })) << c.mode << " " << c.tab_id;
        } else if (c.ids.size() == 3) {
            EXPECT_EQ(page_home(2), b) << c.mode << " " << c.tab_id;
        } else {
            // A tab selected while its own page still loads shows it once loaded, and no other.
            EXPECT_TRUE(pump_until([&] { return current_url() == a; })) << c.mode << " " << c.tab_id;
            ASSERT_TRUE(uitest::pump_posted());
            EXPECT_EQ(current_url(), a) << c.mode << " " << c.tab_id;
        }
    }
}

TEST_F(TabbedWindow, OneWindowUntilItClosesThenANewOne) {
    window_browser* first = window_browser::instance();
    EXPECT_EQ(window_browser::instance(), first);
    ASSERT_TRUE(place(serve("/one.html", ""), 0, -1));
    first->on_tab_close(first->tabs()[0]);
    ASSERT_TRUE(pump_until([] { return window_browser::current() == nullptr; }));
    EXPECT_NE(window_browser::instance(), nullptr);
    EXPECT_TRUE(window().tabs().empty());
    EXPECT_FALSE(window().GetWidget()->isVisible()) << "made hidden; placing shows it";
    ASSERT_TRUE(window().open_url(serve("/max.html", ""), 0, -1, -1, nullptr, 1));
    EXPECT_TRUE(window().GetWidget()->isVisible());
    EXPECT_TRUE(window().GetWidget()->windowState() & Qt::WindowMaximized);
}

TEST_F(TabbedWindow, ClosingATabSelectsItsRightNeighbourOrTheLeftOneAtTheEnd) {
    const std::wstring url = serve("/close.html", "");
    struct closing {
        int select;
        int close;
        std::vector<int> left;
        int selected;
    };
    const closing cases[] = {
        {2, 2, {1, 2}, 1},  // the selected rightmost: its left neighbour
        {0, 0, {2, 3}, 0},  // another selected one: its right neighbour
        {1, 2, {1, 2}, 1},  // an unselected one: the selection stays
    };
    for (const closing& c : cases) {
        close_window();
        for (int id : {1, 2, 3}) ASSERT_TRUE(place(url, 0, id));
        window().tabs()[c.select]->Selected(true);
        window().on_tab_close(window().tabs()[c.close]);
        EXPECT_EQ(ids(), c.left);
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(window().tabs()[c.selected]->page()->GetRoot()->IsVisible(), true);
    }
}

TEST_F(TabbedWindow, TabsKeepTheirWidthsBetween60And220) {
    const std::wstring url = serve("/width.html", "");
    for (int count : {1, 5, 30}) {
        close_window();
        for (int i = 0; i < count; ++i) ASSERT_TRUE(place(url, 0, i));
        // What placing the tabs posted runs before the bar is laid out.
        ASSERT_TRUE(uitest::pump_posted());
        window().UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
        for (CBrowserTabUI* tab : window().tabs()) {
            const int width = tab->GetPos().right - tab->GetPos().left;
            EXPECT_GE(width, 60) << count;
            EXPECT_LE(width, 220) << count;
        }
    }
}

TEST_F(TabbedWindow, APagesWindowOpenIsANewTabTitledByItsAddressThenByItsTitle) {
    const std::wstring second = serve("/second.html", "document.title = '第二页';");
    const std::string target(second.begin(), second.end());
    ASSERT_TRUE(place(
        serve("/opener.html",
              "document.title = '第一页'; setTimeout(function() { window.open('" + target + "'); }, 100);"),
        0, -1));
    ASSERT_TRUE(pump_until([] { return window().tabs().size() == 2; }));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(window().tabs()[1]->GetText().GetData(), second);
    ASSERT_TRUE(
        pump_until([] { return std::wstring(window().tabs()[1]->GetText().GetData()) == L"第二页"; }));
    EXPECT_EQ(window().GetWidget()->windowTitle().toStdWString(), L"第二页");
    window().tabs()[0]->Selected(true);
    EXPECT_EQ(window().GetWidget()->windowTitle().toStdWString(), L"第一页");
}

// Any page may ask for a window: only an http(s) address becomes a tab, never a local file, a
// blob of the page's making or an empty page.
TEST_F(TabbedWindow, APagesWindowOpenOfAnAddressOtherThanHttpOpensNoTab) {
    const std::wstring second = serve("/after.html", "document.title = 'after';");
    const std::string target(second.begin(), second.end());
    ASSERT_TRUE(place(serve("/opens_file.html",
                            "setTimeout(function() { window.open('file:///etc/hostname');"
                            " window.open('about:blank');"
                            " window.open(URL.createObjectURL(new Blob(['<p>x</p>'], {type: 'text/html'})));"
                            " window.open('" + target + "'); }, 100);"),
                      0, -1));
    // The http window comes after the file's: once it is a tab, the file's was refused.
    ASSERT_TRUE(pump_until([&] {
        for (CBrowserTabUI* tab : window().tabs())
            if (std::wstring(tab->GetText().GetData()) == second || std::wstring(tab->GetText().GetData()) == L"after")
                return true;
        return false;
    }));
    std::vector<std::wstring> opened;
    for (CBrowserTabUI* tab : window().tabs()) opened.push_back(tab->GetText().GetData());
    EXPECT_EQ(window().tabs().size(), 2u) << testing::PrintToString(opened);
}

// The panel's close functions pass the page bridge's origin gate: a caller outside the service
// hosts closes no tab.
TEST_F(TabbedWindow, APanelsCloseFunctionsRefuseACallerOutsideTheServiceHosts) {
    const std::wstring url = serve("/tab.html", "");
    ASSERT_TRUE(place(url, 0, -1));
    ASSERT_TRUE(place(url, 0, -1));
    const std::vector<CBrowserTabUI*> tabs = window().tabs();
    ASSERT_EQ(tabs.size(), 2u);
    const auto call = [](CBrowserTabUI* tab, const wchar_t* name, const wchar_t* caller) {
        UiLib::CefListValueRef arguments = UiLib::CefListValue::Create();
        arguments->SetCaller(caller, true);
        UiLib::CefScriptRetValue result;
        static_cast<qel::browser::panel_browser*>(tab->page())->get_browser()->GetScriptInvoke().at(name)(arguments,
                                                                                                       result);
    };
    for (const wchar_t* name : {L"close_window", L"closeWindow"}) call(tabs[0], name, L"http://localhost:80");
    call(tabs[1], L"closeWindow", L"http://127.0.0.1:80");
    ASSERT_TRUE(pump_until([] { return window().tabs().size() < 2; }));
    EXPECT_EQ(window().tabs(), std::vector<CBrowserTabUI*>{tabs[0]});
}

TEST_F(TabbedWindow, OnlyServiceAddressesGetTheEnterpriseAndTheUsersMacros) {
    const std::wstring page = serve("/ent.html", "");
    ASSERT_TRUE(place(page + L"?ent=#ENTERID&t=#UID", 0, -1, 42));
    ASSERT_TRUE(place(page + L"?ent=#ENTERID", 0, -1, -7));
    ASSERT_TRUE(place(foreign(page) + L"?ent=#ENTERID&t=#UID", 0, -1, 42));
    EXPECT_EQ(page_home(0), page + L"?ent=42&t=" + std::to_wstring(bridge_test::kUserId));
    EXPECT_EQ(page_home(1), page + L"?ent=-7");
    EXPECT_EQ(page_home(2), foreign(page) + L"?ent=#ENTERID&t=#UID");
}

qel::browser::panel_browser& current_panel() {
    return *static_cast<qel::browser::panel_browser*>(window_browser::current()->current_tab()->page());
}

UiLib::CControlUI* panel_control(const wchar_t* name) {
    return current_panel().GetRoot()->FindControl(name);
}

TEST_F(TabbedWindow, TheToolbarGoesBackOnlyWhenThePageCanAndTheKeysShowTheAddressBar) {
    const std::wstring first = serve("/first_page.html", "document.title = 'one';");
    const std::wstring second = serve("/second_page.html", "document.title = 'two';");
    ASSERT_TRUE(place(first, 0, -1));
    ASSERT_TRUE(
        pump_until([] { return std::wstring(window().current_tab()->GetText().GetData()) == L"one"; }));
    UiLib::CControlUI* back = panel_control(L"btn_goback");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->IsEnabled());
    ASSERT_TRUE(place(second, 1, -1));
    ASSERT_TRUE(
        pump_until([] { return std::wstring(window().current_tab()->GetText().GetData()) == L"two"; }));
    ASSERT_TRUE(pump_until([&] { return back->IsEnabled(); }));

    // Ctrl+Shift+Alt+A on the page's widget, twice.
    UiLib::CControlUI* address = panel_control(L"edit_address");
    ASSERT_NE(address, nullptr);
    EXPECT_FALSE(address->IsVisible());
    QWidget* keys = window().current_browser()->GetClientHandler()->GetBrowser()->widget()->focusProxy();
    ASSERT_NE(keys, nullptr);
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, modifiers, QStringLiteral("a"));
        QCoreApplication::sendEvent(keys, &key);
    };
    press(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(address->IsVisible()) << "all three modifiers are needed";
    press(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(address->IsVisible());
    EXPECT_EQ(address->GetText().GetData(), second);
    press(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(address->IsVisible());

    // Return in the bar loads what was typed.
    address->SetText(first.c_str());
    UiLib::TNotifyUI typed;
    typed.sType = L"return";
    typed.pSender = address;
    current_panel().LoopDispatch(typed);
    ASSERT_TRUE(
        pump_until([] { return std::wstring(window().current_tab()->GetText().GetData()) == L"one"; }));
}

TEST_F(TabbedWindow, MoreShowsByTheUiSettingCopiesTheAddressAndOpensOnlyWebAddressesOutside) {
    qel::glb::icfg_read_mgr* settings = qel::browser::services().global_data->cfg_read_mgr.get();
    ASSERT_NE(settings, nullptr);
    const std::wstring page = serve("/more.html", "");
    ASSERT_TRUE(place(page, 0, -1));
    EXPECT_FALSE(panel_control(L"btn_more")->IsVisible());
    settings->show_more = 1;
    ASSERT_TRUE(place(page, 0, -1));
    EXPECT_TRUE(panel_control(L"btn_more")->IsVisible());
    settings->show_more = 0;

    ASSERT_TRUE(pump_until([] { return !window().current_browser()->GetCurUrl().IsEmpty(); }));
    std::vector<std::wstring> toolkit_lines;
    UiLib::SetLogSink([&](const std::wstring& line) { toolkit_lines.push_back(line); });
    // The fixture loads no language: the box is known by its log line alone.
    const auto said_copied = [&] {
        return std::count_if(toolkit_lines.begin(), toolkit_lines.end(),
                             [](const std::wstring& line) { return line.rfind(L"message box [", 0) == 0; });
    };
    current_panel().OnMenuItemClick(L"menu_more_copy_url");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), page);
    EXPECT_EQ(said_copied(), 0) << "said inside the menu's click";
    EXPECT_TRUE(pump_until([&] { return said_copied() == 1; }));
    UiLib::SetLogSink({});

    std::vector<std::wstring> launched;
    qelcef::set_launcher([&](const std::wstring& url) {
        launched.push_back(url);
        return true;
    });
    current_panel().OnMenuItemClick(L"menu_more_open_url");
    EXPECT_EQ(launched, std::vector<std::wstring>{page});
    window().current_browser()->LoadUrl(L"about:blank");
    ASSERT_TRUE(pump_until([] { return window().current_browser()->GetCurUrl() == L"about:blank"; }));
    current_panel().OnMenuItemClick(L"menu_more_open_url");
    EXPECT_EQ(launched, std::vector<std::wstring>{page}) << "no other scheme goes to the desktop";
    qelcef::set_launcher({});
}

// Pages place addresses in the tabbed window: openUrl alone is a new tab without id, openByUrl
// gives the id, a target other than the four words loads into the current tab (no id given),
// tolvs_navigateTo answers whether a new tab took the address.
TEST_F(TabbedWindow, PagesPlaceAddressesByTargetAndTabId) {
    const std::wstring page_a = serve("/place_a.html", "");
    const std::wstring page_c = serve("/place_c.html", "");
    const auto ascii = [](const std::wstring& url) { return std::string(url.begin(), url.end()); };
    const std::string a = ascii(page_a);
    const std::string b = ascii(serve("/place_b.html", ""));
    const std::string c = ascii(page_c);
    grant("tok-nav", 200, {"tolvs_navigateTo"});
    auto caller =
        open(serve("/placing.html",
                   "window.step = function(n) {"
                   " if (n == 1) external.openUrl('" +
                       a +
                       "');"
                       " if (n == 2) external.openByUrl('_blank', 7, '" +
                       b +
                       "');"
                       " if (n == 3) external.openUrl('" +
                       c +
                       "', '_top');"
                       " if (n == 4) external.tolvs_navigateTo(JSON.stringify({signature: 'tok-nav', url: '" +
                       c +
                       "'}), put);"
                       " if (n == 5) external.tolvs_navigateTo(JSON.stringify({signature: 'tok-nav', key: "
                       "'page_none'}), put); };"
                       "put('ready');"));
    ASSERT_TRUE(wait_title(*caller, L"ready"));
    const auto step = [&](int n) { caller->page()->ExecuteJavaScript(L"step(" + std::to_wstring(n) + L")"); };
    step(1);
    ASSERT_TRUE(pump_until([] { return window_browser::current() && window().tabs().size() == 1; }));
    EXPECT_EQ(ids(), std::vector<int>{-1});
    EXPECT_EQ(page_home(0), page_a);
    step(2);
    ASSERT_TRUE(pump_until([] { return window().tabs().size() == 2; }));
    EXPECT_EQ(ids(), (std::vector<int>{-1, 7}));
    EXPECT_EQ(selected(), 1);
    step(3);
    ASSERT_TRUE(pump_until([] {
        return ids() == std::vector<int>{-1, -1};
    })) << "the current tab takes the page's tab id (none) and loads, no tab is added";
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(pump_until([&] { return window().current_browser()->GetCurUrl().GetData() == page_c; }));
    step(4);
    ASSERT_TRUE(wait_title(*caller, LR"(ready|{"code":200,"result":"成功"})"));
    EXPECT_EQ(ids(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(page_home(2), page_c);
    step(5);
    ASSERT_TRUE(wait_title(*caller, LR"(ready|{"code":200,"result":"成功"}|{"code":-201,"msg":"失败"})"));
    EXPECT_EQ(window().tabs().size(), 3u);
}

}  // namespace

// The local service's conference page, placed as the directory's video-conference command places
// it: once the conference opens, the page closes its tab (the only one, so the window goes) rather
// than staying blank under a title of raw JSON; a start the service refuses stays and says so.
TEST_F(TabbedWindow, TheServicesMeetingPageClosesOnceTheConferenceOpensAndSaysSoWhenItCannot) {
    plugin_recorders recorders(bridge().host());
    peers::loopback::http_peer service;
    ASSERT_NE(service.start(), 0);
    const trusted_origin trusted(service.url("/"));
    std::atomic<bool> granting{true};
    peers::loopback::meeting_page_server pages(service,
                                               [&](const std::string& token, const std::vector<std::string>& functions) {
                                                   if (granting) grant(token, 200, functions);
                                               });
    const std::wstring url =
        QString::fromStdString(service.url("/meeting/immediate.html?entId=1001")).toStdWString();

    ASSERT_TRUE(place(url, 2, 2));
    EXPECT_TRUE(pump_until([] { return window_browser::current() == nullptr; })) << "the page stayed";
    EXPECT_EQ(recorders.calls(), std::vector<std::wstring>{L"open_conference 1001 -1"});

    close_window();
    granting = false;
    recorders.clear();
    ASSERT_TRUE(place(url, 2, 2));
    EXPECT_TRUE(pump_until([] {
        const std::vector<CBrowserTabUI*> tabs =
            window_browser::current() ? window().tabs() : std::vector<CBrowserTabUI*>{};
        return tabs.size() == 1 && tabs[0]->GetText() == L"视频会议未能开始";
    })) << "no refusal shown";
    EXPECT_TRUE(recorders.calls().empty());
}

// The same page as a chat's 视频会议 opens it: the chat hands the page its members as soon as it
// has the page's control, before the page has loaded, and the control runs them at the page's
// load end, which on a loaded machine can come after the conference's answer. In either order the
// tab closes only once the chat's other member has been called into the conference.
TEST_F(TabbedWindow, TheServicesMeetingPageOpenedFromAChatClosesOnlyAfterCallingTheMemberIn) {
    plugin_recorders recorders(bridge().host());
    peers::loopback::http_peer service;
    ASSERT_NE(service.start(), 0);
    const trusted_origin trusted(service.url("/"));
    peers::loopback::meeting_page_server pages(
        service, [](const std::string& token, const std::vector<std::string>& functions) {
            grant(token, 200, functions);
        });
    const std::wstring url =
        QString::fromStdString(service.url("/meeting/immediate.html?entId=1001")).toStdWString();
    const std::wstring members =
        UiLib::format_script_call_text(L"clientCall", std::wstring(LR"([{"id":"10002","name":"乙"}])"),
                                       std::wstring(LR"([{"id":"10001","name":"甲"}])"));
    for (const bool after_the_answer : {false, true}) {
        SCOPED_TRACE(after_the_answer ? "members after the answer" : "members before the load");
        close_window();
        recorders.clear();
        CCefBrowserExUI* control = nullptr;
        ASSERT_TRUE(window().open_url(url, 2, 4, 1001, &control, 0));
        ASSERT_NE(control, nullptr);
        if (after_the_answer) {
            ASSERT_TRUE(pump_until([&] { return !recorders.calls().empty(); })) << "no conference asked";
        }
        control->ExecuteJavaScript(members);
        EXPECT_TRUE(pump_until([] { return window_browser::current() == nullptr; })) << "the page stayed";
        ASSERT_TRUE(pump_posted());
        std::vector<std::wstring> calls = recorders.calls();
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(calls, (std::vector<std::wstring>{L"invite_to_conference 1001 -1 10002", L"open_conference 1001 -1"}));
    }
}

}  // namespace browser_test

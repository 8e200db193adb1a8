// Single-page windows: sizes and modality of an address's window, the HTML pop-up that slides in
// and fades out, and the grant behind a page's tolvs_closeWindow.
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <uilib/container.h>
#include <uilib/label.h>
#include <uilib/process_windows.h>
#include <uilib/screen.h>
#include <uitest/ui_driver.h>

#include "browser/window_simple_browser.h"
#include "page_bridge_fixture.h"
#include "test_folders.h"

namespace browser_test {

namespace {

using namespace std::chrono_literals;
using qel::browser::window_simple_browser;

// The single-page windows open now.
std::vector<UiLib::WindowImplBase*> simple_windows() {
    // The list is a snapshot taken by window class name. A window that closes later stays in an
    // old list, so waits have to call this again.
    std::vector<UiLib::WindowImplBase*> found;
    for (UiLib::HWND handle : UiLib::EnumWindows()) {
        wchar_t name[64] = {};
        if (UiLib::GetClassName(handle, name, 64) && std::wstring(name) == L"window_simple_browser")
            found.push_back(dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(handle)));
    }
    return found;
}

// A window without the label reads as an empty caption, so waiting on a text goes on instead of
// failing on null.
std::wstring caption(UiLib::WindowImplBase* window) {
    UiLib::CControlUI* label = window->GetPaintManager().FindControl(L"lab_caption");
    return label ? label->GetText().GetData() : L"";
}

class SimpleBrowser : public PageBridge {
protected:
    static void SetUpTestSuite() {
        // This static function hides the base's one, so the base's set-up runs only because it is
        // called here.
        PageBridge::SetUpTestSuite();
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
    }
    void TearDown() override {
        // Closing finishes only as events are pumped. A window left over would be counted by the
        // next test.
        for (UiLib::WindowImplBase* window : simple_windows()) window->Close();
        EXPECT_TRUE(pump_until([] { return simple_windows().empty(); }));
    }
};

// The limit is inclusive and holds for each side: 300 by 99 and 99 by 300 are refused, 300 by 100
// opens. An empty address is refused whatever the size.
TEST_F(SimpleBrowser, AnAddressNeedsTwoSidesOf100AndRunsModalOverItsParent) {
    const std::wstring url = serve("/simple.html", "");
    EXPECT_FALSE(window_simple_browser::show_url(nullptr, url, 300, 99));
    EXPECT_FALSE(window_simple_browser::show_url(nullptr, url, 99, 300));
    EXPECT_FALSE(window_simple_browser::show_url(nullptr, L"", 300, 300));
    EXPECT_TRUE(simple_windows().empty());

    PageWindow parent;
    ASSERT_TRUE(parent.open());
    int height = 0;
    bool modal = false;
    // Armed before show_url, because that call blocks until the window closes: the timer fires
    // inside its modal loop, takes the measurements while the window exists and closes it.
    QTimer::singleShot(200, [&] {
        const auto open = simple_windows();
        if (open.size() != 1) return;
        height = open[0]->GetWidget()->height();
        modal = open[0]->GetWidget()->isModal() || open[0]->GetWidget()->windowModality() != Qt::NonModal;
        open[0]->Close();
    });
    // Returns once the modal window closed.
    EXPECT_TRUE(window_simple_browser::show_url(parent.GetHWND(), url, 300, 100));
    // The height asked for is the page's: 100 plus 36 for the rest of the window.
    EXPECT_EQ(height, 136);
    EXPECT_TRUE(modal);
}

TEST_F(SimpleBrowser, AnHtmlPopupSlidesInAboveTheBottomThenFadesAndCloses) {
    // The length of a second is static, shared by all these windows, and is therefore put back at
    // the end of the test.
    window_simple_browser::SetSecondLength(100ms);
    ASSERT_TRUE(window_simple_browser::show_html(L"<html><body>通知</body></html>", 200, 100, 3, 1));
    ASSERT_EQ(simple_windows().size(), 1u);
    QWidget* widget = simple_windows()[0]->GetWidget();
    UiLib::RECT area{};
    ASSERT_TRUE(UiLib::GetWorkArea(&area));
    EXPECT_EQ(widget->y(), area.bottom) << "starts below the work area";
    // Rest position is 5 above the bottom and 10 from the right edge of the work area. With a
    // bottom of 1000 and a height of 100 the target is 895.
    const int target = area.bottom - widget->height() - 5;
    ASSERT_TRUE(pump_until([&] { return widget->isVisible() && widget->y() == target; }, 5000));
    EXPECT_EQ(widget->x(), area.right - widget->width() - 10);
    bool faded = false;
    ASSERT_TRUE(pump_until(
        [&] {
            // The window list is checked first so that the widget is not read once its window is
            // gone. The opacity has to be sampled during the wait, as nothing is left to ask
            // afterwards.
            if (simple_windows().empty()) return true;
            faded = faded || widget->windowOpacity() < 1.0;
            return false;
        },
        5000));
    EXPECT_TRUE(faded);
    window_simple_browser::SetSecondLength(1000ms);
}

TEST_F(SimpleBrowser, APopupClosedWhileItSlidesAndWaitsToFadeLeavesNoTimerBehind) {
    window_simple_browser::SetSecondLength(50ms);
    ASSERT_TRUE(window_simple_browser::show_html(L"<html><body>x</body></html>", 200, 100, 1, 1));
    ASSERT_EQ(simple_windows().size(), 1u);
    // Closed straight after it was shown, with the slide and the fade still ahead.
    simple_windows()[0]->Close();
    ASSERT_TRUE(pump_until([] { return simple_windows().empty(); }));
    // The slide (200 ms) and the fade (50 ms) would have run before a later timer.
    ASSERT_TRUE(uitest::pump_past_timer(400));
    EXPECT_TRUE(simple_windows().empty());
    window_simple_browser::SetSecondLength(1000ms);
}

TEST_F(SimpleBrowser, TolvsCloseWindowClosesOnlyWithAGrantedSignature) {
    grant("tok-close", 200, {"tolvs_closeWindow"});
    // The calls are chained through their callbacks, so the answers come in a fixed order: no
    // signature, an unknown one, then the granted one. The 300 ms before the last leave time to
    // check the caption and the window while it is still open.
    const std::wstring url = serve(
        "/closing.html",
        "external.tolvs_closeWindow(JSON.stringify({}), function(v) { put(v);"
        " external.tolvs_closeWindow(JSON.stringify({signature: 'tok-other'}), function(v) { put(v);"
        " setTimeout(function() { external.tolvs_closeWindow(JSON.stringify({signature: 'tok-close'}), put); }, 300);"
        " }); });");
    ASSERT_TRUE(window_simple_browser::show_url(nullptr, url, 400, 300));
    ASSERT_EQ(simple_windows().size(), 1u);
    UiLib::WindowImplBase* window = simple_windows()[0];
    // The separator appears with the second answer, so both refusals are in the caption by then.
    ASSERT_TRUE(pump_until([&] { return caption(window).find(L"|") != std::wstring::npos; }));
    // No signature is asked for as the empty one; the service knows neither.
    EXPECT_EQ(caption(window), LR"({"code":404,"msg":"sdk返回错误"}|{"code":404,"msg":"sdk返回错误"})");
    EXPECT_EQ(simple_windows().size(), 1u) << "a refused call keeps the window";
    ASSERT_TRUE(pump_until([] { return simple_windows().empty(); }));
}

// Every page function of the window passes the caller's origin gate, the close functions too: a
// caller outside the service hosts closes nothing, granted or not.
TEST_F(SimpleBrowser, TheCloseFunctionsRefuseACallerOutsideTheServiceHosts) {
    // The signature is granted, so the caller's origin is what remains to refuse the calls.
    grant("tok-gate", 200, {"tolvs_closeWindow"});
    const std::wstring url = serve("/kept.html", "");
    ASSERT_TRUE(window_simple_browser::show_url(nullptr, url, 400, 300));
    ASSERT_TRUE(window_simple_browser::show_url(nullptr, url, 400, 300));
    const auto windows = simple_windows();
    ASSERT_EQ(windows.size(), 2u);
    // The page is the first child of the layout; a missing layout or a child of another type gives
    // null.
    const auto page_of = [](UiLib::WindowImplBase* window) {
        auto* holder = dynamic_cast<UiLib::CContainerUI*>(window->GetPaintManager().FindControl(L"layout_browser"));
        return holder ? dynamic_cast<CCefBrowserExUI*>(holder->GetItemAt(0)) : nullptr;
    };
    // Runs the registered function directly, with a caller of the test's choosing instead of the
    // page's own origin. at() throws for a name that is not registered.
    const auto call = [&](UiLib::WindowImplBase* window, const wchar_t* name, const wchar_t* caller) {
        UiLib::CefListValueRef arguments = UiLib::CefListValue::Create();
        arguments->SetString(0, LR"({"signature":"tok-gate"})");
        arguments->SetCaller(caller, true);
        UiLib::CefScriptRetValue result;
        page_of(window)->GetScriptInvoke().at(name)(arguments, result);
    };
    ASSERT_NE(page_of(windows[0]), nullptr);
    for (const wchar_t* name : {L"close_window", L"closeWindow", L"tolvs_closeWindow"})
        call(windows[0], name, L"http://localhost:80");
    // The service's own close of the other window comes after the refused ones.
    call(windows[1], L"close_window", L"http://127.0.0.1:80");
    // Once the window closed last has gone, the earlier calls have had their chance to take
    // effect, so the first window still being open shows that they were refused.
    ASSERT_TRUE(pump_until([&] {
        const auto open = simple_windows();
        return std::find(open.begin(), open.end(), windows[1]) == open.end();
    }));
    EXPECT_EQ(simple_windows(), std::vector<UiLib::WindowImplBase*>{windows[0]});
}

}  // namespace

}  // namespace browser_test

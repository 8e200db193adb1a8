#include <memory>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

// A window declaring its notify map the way the windows do; every handler notes what it saw
// and how many notifications Notify had seen by then.
class MapWindow : public SkinWindow {
public:
    using SkinWindow::SkinWindow;

    const MessageMap* GetMessageMap() const override {
        static const MessageMap map{
            SkinWindow::GetMessageMap(),
            {On(L"click", L"ok", &MapWindow::OnOk), On(L"setfocus", nullptr, &MapWindow::OnFocus)}};
        return &map;
    }
    void OnClick(TNotifyUI& msg) override { note(L"OnClick", msg); }
    void OnOk(TNotifyUI& msg) { note(L"OnOk", msg); }
    void OnFocus(TNotifyUI& msg) { note(L"OnFocus", msg); }

    void note(const std::wstring& handler, const TNotifyUI& msg) {
        trace.push_back(handler + L" " + msg.pSender->GetName().str() + L" after " +
                        std::to_wstring(notifications.size()));
    }
    std::vector<std::wstring> trace;
};

const wchar_t* kHostSkin =
    L"<Window size=\"200,100\"><HorizontalLayout>"
    L"<Button name=\"ok\" width=\"50\"/><Button name=\"other\" width=\"50\"/>"
    L"<VerticalLayout name=\"slot\"/></HorizontalLayout></Window>";

// A page with a button of the same name as one of the window's.
class Page : public IVirtualWindow {
public:
    CDuiString GetSkinFile() override {
        return CDuiString(
            L"<VerticalLayout><Button name=\"ok\" height=\"40\"/><Edit name=\"field\"/></VerticalLayout>");
    }
    void DoInitVirtualWnd() override { trace.push_back(L"init " + GetRoot()->GetVirtualWnd().str()); }
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map{nullptr, {On(L"click", nullptr, &Page::OnClick)}};
        return &map;
    }
    void OnClick(TNotifyUI& msg) { trace.push_back(L"page click " + msg.pSender->GetName().str()); }
    std::vector<std::wstring> trace;
};

// A page that also sees the window's input messages, counting them.
class FilterPage : public Page, public IMessageFilterUI {
public:
    LRESULT MessageHandler(UINT, WPARAM, LPARAM, bool&) override {
        ++*seen;
        return 0;
    }
    std::shared_ptr<int> seen = std::make_shared<int>(0);
};

class HostWindow : public MapWindow, public VirtualWindowBase {
public:
    explicit HostWindow(const wchar_t* skin = kHostSkin)
        : MapWindow(skin), VirtualWindowBase(&m_PaintManager, this) {}
    // Both bases name their paint manager alike.
    CPaintManagerUI& manager() { return m_PaintManager; }
};

}  // namespace

using NotifyMapTest = UiTest;

TEST_F(NotifyMapTest, TheMapRoutesByTypeAndControlNameBeforeNotify) {
    MapWindow window(kHostSkin);
    window.open();
    ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"ok"));
    ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"other"));
    // "ok" has its own row (the base map's "click" row is not reached); "other" falls through to
    // the base map's OnClick; both before Notify saw the click.
    EXPECT_EQ(window.trace, (std::vector<std::wstring>{L"OnOk ok after 0", L"OnClick other after 1"}));
    EXPECT_EQ(window.count(L"click", L"ok"), 1) << "Notify still sees it";
}

TEST_F(NotifyMapTest, AVirtualWindowGetsTheNotificationsOfItsOwnControlsOnly) {
    HostWindow window;
    window.open();
    auto* slot = window.find<CContainerUI>(L"slot");
    Page page;
    CControlUI* root = window.AddVirtualWindow(CDuiString(L"slot"), &page);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(page.GetWindowBase(), &window);
    EXPECT_EQ(page.GetVirtualParent(), &window);
    EXPECT_EQ(page.GetPaintManager(), &window.manager());
    EXPECT_EQ(page.trace, std::vector<std::wstring>{L"init slot"});
    EXPECT_EQ(slot->GetItemAt(0), root);
    Page second;
    EXPECT_EQ(window.AddVirtualWindow(CDuiString(L"slot"), &second), nullptr) << "name in use";
    EXPECT_EQ(window.AddVirtualWindow(CDuiString(L"nowhere"), &second), nullptr) << "no such container";

    // The page's "ok" reaches the page only; the window's "ok" the window only.
    window.manager().UpdateLayout();
    auto* pageOk = dynamic_cast<CButtonUI*>(root->FindControl(L"ok"));
    ASSERT_NE(pageOk, nullptr);
    const RECT& rc = pageOk->GetPos();
    uitest::click_at(window, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    ASSERT_TRUE(uitest::click(window, window.manager(), L"ok"));
    EXPECT_EQ(page.trace, (std::vector<std::wstring>{L"init slot", L"page click ok"}));
    EXPECT_EQ(window.trace, std::vector<std::wstring>{L"OnOk ok after 1"});
    // What the page's map leaves goes to the window's map.
    root->FindControl(L"field")->SetFocus();
    EXPECT_EQ(window.trace.back(), L"OnFocus field after 2");

    EXPECT_TRUE(window.RemoveVirtualWindow(&page));
    EXPECT_EQ(slot->GetCount(), 0);
    EXPECT_EQ(page.GetRoot(), nullptr);
    EXPECT_EQ(page.GetWindowBase(), nullptr);
    EXPECT_FALSE(window.RemoveVirtualWindow(&page));
}

// A control's page is where it stands now: the page around it when it joins (alone or with the
// subtree it heads), none once moved among the window's own controls, and a container's own once
// that container is named as a page, whatever came below it before.
TEST_F(NotifyMapTest, AControlsPageIsThePageItStandsInAfterEveryMove) {
    HostWindow window;
    window.open();
    Page page;
    auto* root = dynamic_cast<CContainerUI*>(window.AddVirtualWindow(CDuiString(L"slot"), &page));
    ASSERT_NE(root, nullptr);
    root->SetAutoDestroy(false);
    // Made apart, three deep, and joined whole: its parts meet the page only as it joins.
    auto* outer = new CVerticalLayoutUI;
    auto* inner = new CHorizontalLayoutUI;
    auto* deep = new CButtonUI;
    deep->SetName(L"deep");
    inner->Add(deep);
    outer->Add(inner);
    outer->EnableScrollBar(true, false);
    const auto pages = [&] {
        return std::vector<std::wstring>{outer->GetVirtualWnd().str(), inner->GetVirtualWnd().str(),
                                         deep->GetVirtualWnd().str(),
                                         outer->GetVerticalScrollBar()->GetVirtualWnd().str()};
    };
    using Pages = std::vector<std::wstring>;
    EXPECT_EQ(pages(), Pages(4, L"")) << "in no tree";
    root->Add(outer);
    EXPECT_EQ(pages(), Pages(4, L"slot")) << "joined the page";
    // The page's map hears its new control.
    window.manager().UpdateLayout();
    const RECT& rc = deep->GetPos();
    uitest::click_at(window, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    EXPECT_EQ(page.trace.back(), L"page click deep");
    auto* later = new CButtonUI;
    inner->Add(later);
    EXPECT_EQ(later->GetVirtualWnd().str(), L"slot") << "added below the page";

    ASSERT_TRUE(root->Remove(outer));
    auto* row = dynamic_cast<CContainerUI*>(window.manager().FindControl(L"ok")->GetParent());
    ASSERT_NE(row, nullptr);
    row->Add(outer);
    EXPECT_EQ(pages(), Pages(4, L"")) << "moved among the window's own controls";

    outer->SetVirtualWnd(L"named");
    EXPECT_EQ(pages(), Pages(4, L"named")) << "its container named as a page";
    inner->SetVirtualWnd(L"nested");
    EXPECT_EQ(pages(), (Pages{L"named", L"nested", L"nested", L"named"})) << "a page inside it";
    outer->SetVirtualWnd(L"");
    EXPECT_EQ(pages(), (Pages{L"", L"nested", L"nested", L""})) << "the outer name cleared";
    EXPECT_EQ(later->GetVirtualWnd().str(), L"nested");
}

TEST_F(NotifyMapTest, PagesAreInsertedAtTheirIndexAndLeaveWhenDestroyed) {
    HostWindow window;
    window.open();
    auto* slot = window.find<CContainerUI>(L"slot");
    slot->Add(new CControlUI);
    slot->Add(new CControlUI);
    auto page = std::make_unique<Page>();
    CControlUI* root = window.AddVirtualWindow(CDuiString(L"slot"), page.get(), 1);
    EXPECT_EQ(slot->GetItemIndex(root), 1);
    page.reset();
    EXPECT_EQ(slot->GetCount(), 2);
    EXPECT_EQ(window.GetVirtualWindow(CDuiString(L"slot")), nullptr);
    EXPECT_EQ(window.GetVirtualWnd(CDuiString(L"slot")), nullptr);
}

TEST_F(NotifyMapTest, AHostDestroyedWithPagesAttachedDetachesEachOfThem) {
    // Names too long to live inside the string object: the host's removal reads each one.
    const wchar_t* skin =
        L"<Window size=\"200,100\"><HorizontalLayout><VerticalLayout name=\"pages_on_the_left\"/>"
        L"<VerticalLayout name=\"pages_on_the_right\"/></HorizontalLayout></Window>";
    Page left;
    Page right;
    {
        HostWindow window(skin);
        window.open();
        ASSERT_NE(window.AddVirtualWindow(CDuiString(L"pages_on_the_left"), &left), nullptr);
        ASSERT_NE(window.AddVirtualWindow(CDuiString(L"pages_on_the_right"), &right), nullptr);
    }
    EXPECT_EQ(left.GetRoot(), nullptr);
    EXPECT_EQ(right.GetRoot(), nullptr);
    EXPECT_EQ(left.GetVirtualName().GetData(), std::wstring());
}

TEST_F(NotifyMapTest, APageDestroyedWhileAttachedNoLongerFiltersTheWindowsMessages) {
    HostWindow window;
    window.open();
    auto page = std::make_unique<FilterPage>();
    const std::shared_ptr<int> seen = page->seen;
    ASSERT_NE(window.AddVirtualWindow(CDuiString(L"slot"), page.get()), nullptr);
    uitest::press_key(window, Qt::Key_A);
    EXPECT_GT(*seen, 0);
    const int before = *seen;
    page.reset();  // its destructor detaches it, when it is no longer a filter by its type
    uitest::press_key(window, Qt::Key_A);
    EXPECT_EQ(*seen, before);
}

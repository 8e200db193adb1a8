/*
 * Drives popup menus built from skin strings with simulated mouse, key and system clicks, and
 * checks their placement, painting, submenus, callbacks and closing. A recorder appends each
 * callback to a list, so the tests compare both what was told and in which order. Lists are
 * cleared after the popup or after a submenu opens, which leaves only the calls of the step under
 * test. Menus are made with new and not deleted by the tests; closing completes only while events
 * are pumped, so a menu pointer is not used after no_menu_left has waited. The last test covers
 * who owns a container's children.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "button_box.h"
#include "skin_window.h"
#include "uilib/menu_keeper.h"
#include "uilib/process_windows.h"

using namespace UiLib;

namespace {

// Elements of 20 px in a menu 160 px wide with a 1 px border: element i spans y 1+20i .. 21+20i.
const wchar_t kMenuSkin[] =
    L"<Menu width=\"160\" itemhotbkcolor=\"#FF00FF00\">"
    L"<MenuElement name=\"open\" text=\"Open\" height=\"20\"/>"
    L"<MenuElement name=\"hidden\" text=\"Hidden\" height=\"20\" bkcolor=\"#FFFF0000\"/>"
    L"<MenuElement name=\"renamed\" text=\"Old\" height=\"20\"/>"
    L"<MenuElement name=\"check\" text=\"Check\" checkitem=\"true\" height=\"20\"/>"
    L"<MenuElement name=\"more\" text=\"More\" height=\"20\">"
    L"<MenuElement name=\"deep\" text=\"Deep\" height=\"20\"/></MenuElement>"
    L"</Menu>";

// Records what the menu tells it; hides "hidden" and renames "renamed" when the menu is built.
class Recorder : public IMenuEventCallback {
public:
    void OnMenuCreate(CMenuWnd*) override { calls.push_back(L"create"); }
    void OnMenuClose(CMenuWnd*) override { calls.push_back(L"close"); }
    // Runs inside PopupMenu before the menu is placed, so what it changes counts for the size: the
    // hidden element gets no row and the longer text widens the menu. A menu popped up without a
    // recorder keeps all five rows.
    void OnMenuItemInit(CMenuElementUI* element) override {
        calls.push_back(L"init " + element->GetName().str());
        if (element->GetName() == L"hidden") {
            element->SetVisible(false);
        } else if (element->GetName() == L"renamed") {
            element->SetText(L"A much longer new name for it");
        } else if (element->GetName() == L"check") {
            // Setting the state here is not reported as a change; the list after the popup holds
            // no "checked" entry. The first click on this element therefore turns it off.
            element->SetChecked(true);
        }
    }
    void OnMenuItemClick(LPCTSTR name) override { calls.push_back(std::wstring(L"click ") + name); }
    void OnMenuItemCheckedChange(LPCTSTR name, bool checked) override {
        calls.push_back(std::wstring(L"checked ") + name + (checked ? L" on" : L" off"));
    }
    std::vector<std::wstring> calls;
};

// Waits for the menu windows to be gone, not just hidden, because they end after the click has
// returned. Gives up and returns false after 2000 ms.
bool no_menu_left() {
    return uitest::pump_until([] { return FindWindows(L"MenuWnd").empty(); }, 2000);
}

}  // namespace

using MenuTest = UiTest;

TEST_F(MenuTest, ElementsAreInitialisedBeforeShowingAndAChoiceIsReportedOnceAndCloses) {
    Recorder recorder;
    auto* menu = new CMenuWnd(&recorder);
    ASSERT_TRUE(menu->PopupMenu(kMenuSkin, POINT{50, 60}, 1));
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"create", L"init open", L"init hidden",
                                                         L"init renamed", L"init check", L"init more"}));
    const QRect placed = menu->GetWidget()->geometry();
    EXPECT_EQ(placed.topLeft(), QPoint(50, 60)) << "direction 1: right of and below the point";
    // Of the five top-level elements four are visible: 4 * 20 for the rows plus 1 px of border
    // above and below gives 82. The sub item "deep" does not count.
    EXPECT_EQ(placed.height(), 4 * 20 + 2) << "the hidden element takes no room";
    EXPECT_GT(placed.width(), 160) << "as wide as the renamed element's text";

    // The hidden element is not painted: the second row shows the renamed one.
    menu->GetPaintManager().UpdateLayout();
    const QImage image = uitest::grab(*menu);
    for (int y = 0; y < image.height(); ++y) {
        ASSERT_NE(image.pixel(100, y), 0xFFFF0000u) << y;
    }
    // y 30 falls in the second row, 21 to 41, which would belong to "hidden" if it still took part
    // in the layout.
    EXPECT_EQ(menu->GetPaintManager().FindControl(POINT{10, 30})->GetName(), L"renamed");
    uitest::mouse_at(*menu, QEvent::MouseMove, POINT{100, 11});
    // The pointer is in the first row, 1 to 21. The exact hover colour is expected at x 150, so no
    // glyph may reach that far.
    EXPECT_EQ(uitest::grab(*menu).pixel(150, 11), 0xFF00FF00u) << "hover";

    recorder.calls.clear();
    uitest::click_at(*menu, POINT{30, 31});
    // The choice is told during the click itself, while "close" follows only once no_menu_left
    // pumps events. Checking the list before and after the wait pins down that order.
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"click renamed"}));
    EXPECT_TRUE(no_menu_left());
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"click renamed", L"close"}));
}

TEST_F(MenuTest, ACheckItemReportsItsChangeAndASubmenuOpensOnHover) {
    Recorder recorder;
    auto* menu = new CMenuWnd;
    // Here the callback comes in through PopupMenu instead of the constructor; both ways must lead
    // to the same calls.
    ASSERT_TRUE(menu->PopupMenu(kMenuSkin, POINT{50, 60}, 1, &recorder));
    recorder.calls.clear();
    // Rows: open, renamed, check, more (the hidden one takes no room).
    uitest::click_at(*menu, POINT{30, 51});
    // y 51 lies in the third row, 41 to 61. The recorder checked this element when it was
    // initialised, so the click switches it off, and the change is told before the choice.
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"checked check off", L"click check"}));
    EXPECT_TRUE(no_menu_left());

    menu = new CMenuWnd(&recorder);
    ASSERT_TRUE(menu->PopupMenu(kMenuSkin, POINT{50, 60}, 1));
    recorder.calls.clear();
    // y 71 lies in the fourth row, 61 to 81, which is "more". The submenu must be there as soon as
    // the move has been handled, without pumping in between.
    uitest::mouse_at(*menu, QEvent::MouseMove, POINT{30, 71});
    CMenuWnd* sub = menu->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    // A submenu reports its elements but no "create" of its own.
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"init deep"}));
    // QRect::right() is left + width - 1, so the submenu starts on the menu's last pixel column. A
    // menu at 50 that is 200 wide has right() 249, and the submenu begins at 249.
    EXPECT_EQ(sub->GetWidget()->geometry().left(), menu->GetWidget()->geometry().right())
        << "to the right of the element";
    // Back on another element: the submenu closes, its element keeps its sub items.
    uitest::mouse_at(*menu, QEvent::MouseMove, POINT{30, 11});
    EXPECT_EQ(menu->GetSubMenu(), nullptr);
    auto* more = dynamic_cast<CMenuElementUI*>(menu->GetPaintManager().FindControl(L"more"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->GetSubItems().size(), 1u);

    // Opens the submenu a second time, which works only because closing it left the sub items with
    // their element.
    uitest::mouse_at(*menu, QEvent::MouseMove, POINT{30, 71});
    sub = menu->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    recorder.calls.clear();
    uitest::click_at(*sub, POINT{30, 11});
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"click deep"}));
    EXPECT_TRUE(no_menu_left()) << "a choice in a submenu closes the whole menu";
}

TEST_F(MenuTest, AClearedCallbackHearsNothingMoreFromTheMenuOrItsOpenSubmenu) {
    Recorder recorder;
    auto* menu = new CMenuWnd(&recorder);
    ASSERT_TRUE(menu->PopupMenu(kMenuSkin, POINT{50, 60}, 1));
    uitest::mouse_at(*menu, QEvent::MouseMove, POINT{30, 71});
    CMenuWnd* sub = menu->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    recorder.calls.clear();
    // Clearing must reach the open submenu as well, since the next click goes there. The recorder
    // stays alive to the end of the test, so a stray call would show up in its list.
    menu->ClearCallback();
    EXPECT_EQ(menu->GetCallback(), nullptr);
    EXPECT_EQ(sub->GetCallback(), nullptr);
    uitest::click_at(*sub, POINT{30, 11});
    EXPECT_TRUE(no_menu_left());
    EXPECT_TRUE(recorder.calls.empty()) << "neither the choice nor the close is told";
}

TEST_F(MenuTest, AKeeperHandsEveryCallOnAndTheMenuItKeepsGoesQuietlyWithIt) {
    Recorder recorder;
    CMenuKeeper keeper(recorder);
    ASSERT_TRUE(keeper.Popup(kMenuSkin, POINT{50, 60}, 1));
    ASSERT_NE(keeper.GetOpenMenu(), nullptr);
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"create", L"init open", L"init hidden",
                                                         L"init renamed", L"init check", L"init more"}));
    recorder.calls.clear();
    uitest::click_at(*keeper.GetOpenMenu(), POINT{30, 51});
    EXPECT_TRUE(no_menu_left());
    EXPECT_EQ(recorder.calls, (std::vector<std::wstring>{L"checked check off", L"click check", L"close"}));
    EXPECT_EQ(keeper.GetOpenMenu(), nullptr) << "a closed menu is forgotten";

    // Another menu closes the open one unheard; a keeper that goes takes its open submenu too.
    ASSERT_TRUE(keeper.Popup(kMenuSkin, POINT{50, 60}, 1));
    // Held by pointer so that this keeper can be destroyed while its menu and submenu are still
    // open.
    auto gone = std::make_unique<CMenuKeeper>(recorder);
    ASSERT_TRUE(gone->Popup(kMenuSkin, POINT{50, 60}, 1));
    CMenuWnd* menu = gone->GetOpenMenu();
    ASSERT_TRUE(gone->Popup(kMenuSkin, POINT{50, 60}, 1));
    // The replaced menu is read before any events are pumped, while the object still exists. A
    // pump between the second Popup and this line could destroy it.
    EXPECT_EQ(menu->GetCallback(), nullptr) << "the first menu of the keeper";
    menu = gone->GetOpenMenu();
    uitest::mouse_at(*menu, QEvent::MouseMove, POINT{30, 71});
    CMenuWnd* sub = menu->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    // Cleared after the submenu opened, so its "init deep" is out of the list and anything found
    // at the end was told during the closing.
    recorder.calls.clear();
    gone.reset();
    EXPECT_EQ(menu->GetCallback(), nullptr);
    EXPECT_EQ(sub->GetCallback(), nullptr);
    // The first keeper closes its own menu too, because no_menu_left waits for the menu windows of
    // both keepers.
    keeper.Close();
    EXPECT_TRUE(no_menu_left());
    EXPECT_TRUE(recorder.calls.empty()) << "no close is told for a menu its keeper closed";
}

TEST_F(MenuTest, AMenuStaysInsideTheWorkAreaTestsSet) {
    SetScreenGeometry(RECT{0, 0, 1920, 1080}, RECT{0, 0, 800, 600});
    auto* menu = new CMenuWnd;
    // No recorder hides anything here, so the menu is five rows or 102 px high. Placed right of
    // and below the point it would reach y 692 and at least x 950, outside the 800 by 600 work
    // area.
    ASSERT_TRUE(menu->PopupMenu(kMenuSkin, POINT{790, 590}, 1));
    const QRect placed = menu->GetWidget()->geometry();
    ClearScreenGeometry();
    EXPECT_TRUE(QRect(0, 0, 800, 600).contains(placed));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menu->GetWidget(), &escape);
    EXPECT_TRUE(no_menu_left());
}

TEST_F(MenuTest, AMenuStaysInsideTheWorkAreaAndEscapeOrAnOutsideClickCloseIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int direction;
        POINT point;
    };
    // The first case overflows to the right and below, the second to the right and above, as 102
    // px do not fit over y 10. The third has room and must land exactly at its point.
    for (const Case& c : {Case{1, POINT{area.right() - 5, area.bottom() - 5}},
                          Case{0, POINT{area.right() - 5, 10}}, Case{0, POINT{100, 300}}}) {
        auto* menu = new CMenuWnd;
        ASSERT_TRUE(menu->PopupMenu(kMenuSkin, c.point, c.direction));
        const QRect placed = menu->GetWidget()->geometry();
        EXPECT_TRUE(area.contains(placed)) << c.direction << " " << c.point.x << "," << c.point.y;
        if (c.point.x == 100) {
            // QRect::bottom() is top + height - 1. A menu of 102 px above y 300 covers 198 to 299,
            // so its bottom left is (100,299) and one more pixel gives the point.
            EXPECT_EQ(placed.bottomLeft() + QPoint(0, 1), QPoint(100, 300)) << "direction 0: above the point";
        }
        // Sent straight to the menu's widget, so the result does not depend on which window has
        // the keyboard focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(menu->GetWidget(), &escape);
        EXPECT_TRUE(no_menu_left());
    }

    SkinWindow owner(L"<Window size=\"300,200\"><Control bkcolor=\"#FFFFFFFF\"/></Window>");
    owner.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    Recorder recorder;
    auto* menu = new CMenuWnd(&recorder);
    ASSERT_TRUE(menu->PopupMenu(kMenuSkin, POINT{110, 110}, 1, nullptr, owner));
    // The menu runs from y 110 to about 192, while this point in the owner, placed at y 100, is
    // near y 280 on the screen and so outside the menu.
    uitest::system_click_at(owner, POINT{280, 180});
    EXPECT_TRUE(no_menu_left());
    EXPECT_EQ(recorder.calls.back(), L"close");
    for (const std::wstring& call : recorder.calls) {
        // rfind with position 0 can match only at the start of the string, so 0 means that the
        // entry begins with "click".
        EXPECT_NE(call.rfind(L"click", 0), 0u) << "no choice";
    }

    EXPECT_FALSE((new CMenuWnd)->PopupMenu(L"<Window><Control/></Window>", POINT{0, 0}, 1))
        << "no menu in it";
}

namespace {

// A menu with an element class of its own, as callers add one through the builder callback.
class TaggedElement : public CMenuElementUI {
public:
    // Keeps the length of "command" as the tag, so "abcd" gives 4. Other attributes must go on to
    // the base class, or name, text and height would be lost.
    void SetAttribute(LPCTSTR name, LPCTSTR value) override {
        if (std::wstring(name) == L"command") {
            SetTag(std::wstring(value).size());
        } else {
            CMenuElementUI::SetAttribute(name, value);
        }
    }
};

class TaggedMenu : public CMenuWnd {
public:
    using CMenuWnd::CMenuWnd;
    // Called with the class name used in the skin. Names it does not know go to the base, which
    // still has to build the plain MenuElement beside the tagged one.
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (std::wstring(pstrClass) == L"TaggedMenu") {
            return new TaggedElement;
        }
        return CMenuWnd::CreateControl(pstrClass);
    }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"itemclick") {
            clicked_tag = msg.pSender->GetTag();
        }
    }
    // Static, so the test reads it through the class and need not touch the menu that the click is
    // closing.
    static inline UINT_PTR clicked_tag = 0;
};

}  // namespace

TEST_F(MenuTest, ASubclassBuildsItsOwnElementClassesAndHearsTheClickedElement) {
    Recorder recorder;
    auto* menu = new TaggedMenu(&recorder);
    ASSERT_TRUE(
        menu->PopupMenu(L"<Menu><TaggedMenu name=\"t\" text=\"T\" command=\"abcd\" height=\"20\"/>"
                        L"<MenuElement name=\"plain\" text=\"P\" height=\"20\"/></Menu>",
                        POINT{10, 10}, 1));
    EXPECT_EQ(menu->GetMenuUI()->GetCount(), 2);
    uitest::click_at(*menu, POINT{20, 11});
    EXPECT_EQ(TaggedMenu::clicked_tag, 4u);
    EXPECT_EQ(recorder.calls.back(), L"click t");
    EXPECT_TRUE(no_menu_left());
}

namespace {

// Tells a menu that is merely hidden from one on screen: its window may still exist while the
// handler runs, but it must not be visible.
bool any_menu_on_screen() {
    for (HWND menu : FindWindows(L"MenuWnd")) {
        if (IsWindowVisible(menu)) {
            return true;
        }
    }
    return false;
}

// Opens a box or a window when an element is chosen.
class Opener : public Recorder {
public:
    explicit Opener(bool modal) : modal_(modal) {}
    // The order matters: visibility is sampled before anything opens, because the modal call
    // returns only when the box has ended. A requested close is likewise issued first, so that it
    // takes effect inside the box's loop.
    void OnMenuItemClick(LPCTSTR name) override {
        Recorder::OnMenuItemClick(name);
        menu_on_screen_when_opened = any_menu_on_screen();
        if (close_meanwhile) {
            // As a keeper whose owner goes does: the close comes up in the box's loop.
            close_meanwhile->Close();
        }
        if (modal_) {
            first_click_closed_the_box = opened.run_modal_and_click_once();
        } else {
            opened.open_window();
        }
    }
    ButtonBox opened;
    CMenuWnd* close_meanwhile = nullptr;
    // Both results start at the failing value, so a handler that never ran cannot pass the modal
    // cases.
    bool menu_on_screen_when_opened = true;
    bool first_click_closed_the_box = false;

private:
    bool modal_;
};

}  // namespace

// A handler that shows a box or opens a window finds the menu off the screen, so the user's first
// click reaches what it opened; the menu, closed in the box's loop or after the handler, ends once.
TEST_F(MenuTest, AChoiceWhoseHandlerOpensABoxOrAWindowLeavesTheUsersFirstClickToIt) {
    struct Case {
        const char* what;
        bool modal;
        bool in_submenu;
        bool closed_in_the_loop;
    };
    for (const Case& c : {Case{"a modal box from the menu", true, false, false},
                          Case{"a modal box from a submenu", true, true, false},
                          Case{"a modal box in whose loop the menu closes", true, true, true},
                          Case{"a top-level window from the menu", false, false, false}}) {
        SCOPED_TRACE(c.what);
        Opener opener(c.modal);
        auto* menu = new CMenuWnd(&opener);
        ASSERT_TRUE(menu->PopupMenu(kMenuSkin, POINT{50, 60}, 1));
        if (c.closed_in_the_loop) {
            opener.close_meanwhile = menu;
        }
        CMenuWnd* chosen_in = menu;
        // The first row in either window: "open" in the menu, "deep" in the submenu.
        const POINT element{30, 11};
        if (c.in_submenu) {
            uitest::mouse_at(*menu, QEvent::MouseMove, POINT{30, 71});
            chosen_in = menu->GetSubMenu();
            ASSERT_NE(chosen_in, nullptr);
        }
        opener.calls.clear();
        uitest::mouse_at(*chosen_in, QEvent::MouseMove, element);
        ASSERT_TRUE(uitest::system_click_at(*chosen_in, element));
        ASSERT_FALSE(opener.calls.empty());
        EXPECT_EQ(opener.calls.front(), c.in_submenu ? L"click deep" : L"click open");
        EXPECT_FALSE(opener.menu_on_screen_when_opened);
        if (c.modal) {
            EXPECT_TRUE(opener.first_click_closed_the_box);
        } else {
            // For a box the first click already happened inside the handler; for a window it is
            // made here, after the menu's click has returned.
            EXPECT_TRUE(opener.opened.click_button()) << "the window's first click";
        }
        EXPECT_TRUE(no_menu_left());
        // Closing in the box's loop and closing after the choice can both come up for one menu,
        // yet the callback may hear only one "close".
        EXPECT_EQ(std::count(opener.calls.begin(), opener.calls.end(), L"close"), 1);
    }
}

TEST(ContainerAutoDestroyTest, WithoutAutoDestroyRemovedChildrenStayTheCallers) {
    CVerticalLayoutUI layout;
    auto* kept = new CControlUI;
    layout.Add(kept);
    layout.Add(new CControlUI);
    layout.SetAutoDestroy(false);
    // With auto destroy off, Remove only detaches the child, which is why the test deletes it
    // itself below.
    ASSERT_TRUE(layout.Remove(kept));
    EXPECT_EQ(layout.GetCount(), 1);
    kept->SetName(L"still alive");  // would be a use after free under the sanitizer
    delete kept;
    layout.SetAutoDestroy(true);
    // The container's own deletion deletes what it still holds, whatever the setting.
    auto* held = new CVerticalLayoutUI;
    held->Add(new CControlUI);
    held->SetAutoDestroy(false);
    delete held;
}

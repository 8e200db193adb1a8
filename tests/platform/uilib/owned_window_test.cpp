/*
 * Tests how a window with an owner is placed and how it closes, both when its owner closes and,
 * for a popup, on a click outside it or on Escape. Closing may finish later in the event loop, so
 * the tests pump until a handle is dead or a flag is set. The order of destruction is read from a
 * list that the windows share, and a popup's end from a flag on its own object.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

const wchar_t* kPlain = L"<Window size=\"300,200\"><Container bkcolor=\"#FFFFFFFF\"/></Window>";
const wchar_t* kSmall = L"<Window size=\"100,50\"><Container bkcolor=\"#FF0000FF\"/></Window>";

// Notes its destruction into a shared list.
class NotingWindow : public SkinWindow {
public:
    NotingWindow(const wchar_t* skin, std::string name, std::vector<std::string>& order)
        : SkinWindow(skin), name_(std::move(name)), order_(order) {}
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The name is noted before the base class handles the message, so the list holds the order
        // in which the windows received WM_DESTROY.
        if (msg == WM_DESTROY) {
            order_.push_back(name_);
        }
        return SkinWindow::HandleMessage(msg, wParam, lParam);
    }

private:
    std::string name_;
    // Held by reference: the list must outlive the windows, so a test declares it before them.
    std::vector<std::string>& order_;
};

class Popup : public PopupWindowBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"test_popup"; }
    // Only sets the flag and does not delete the object, so the test's unique_ptr stays the owner
    // and closed can still be read afterwards.
    void OnFinalMessage(HWND) override { closed = true; }
    bool closed = false;

protected:
    CDuiString GetSkinFile() override { return CDuiString(kSmall); }
};

}  // namespace

using OwnedWindowTest = UiTest;

TEST_F(OwnedWindowTest, AnOwnedWindowStaysAboveItsOwnerCentredOnItAndClosesWithIt) {
    std::vector<std::string> order;
    NotingWindow owner(kPlain, "owner", order);
    owner.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    NotingWindow owned(kSmall, "owned", order);
    const HWND ownedHandle = owned.Create(owner, L"owned", WS_VISIBLE, 0);
    ASSERT_NE(ownedHandle, nullptr);
    EXPECT_EQ(owned.GetOwner(), owner.GetHWND());
    EXPECT_EQ(owned.GetWidget()->windowHandle()->transientParent(), owner.GetWidget()->windowHandle());
    const QPoint offset =
        owned.GetWidget()->frameGeometry().center() - owner.GetWidget()->frameGeometry().center();
    // Two pixels leave room for rounding: centres one pixel apart both across and down still pass.
    EXPECT_LE(offset.manhattanLength(), 2) << "centred on the owner";

    owner.Close();
    ASSERT_TRUE(uitest::pump_until([&] { return !IsWindow(owner.GetHWND()); }));
    EXPECT_FALSE(IsWindow(ownedHandle));
    EXPECT_EQ(order, (std::vector<std::string>{"owned", "owner"}));
}

TEST_F(OwnedWindowTest, APopupClosesOnAClickOutsideItAndOnEscape) {
    SkinWindow owner(kPlain);
    owner.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    ASSERT_TRUE(uitest::pump_until([&] { return owner.GetWidget()->isVisible(); }));

    auto outside = std::make_unique<Popup>();
    ASSERT_NE(outside->Create(owner, L"menu", WS_VISIBLE, 0, 110, 110), nullptr);
    ASSERT_TRUE(outside->GetWidget()->isVisible());
    // A press inside the popup keeps it; one on the owner outside it closes it.
    uitest::system_click_at(*outside, POINT{10, 10});
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_FALSE(outside->closed);
    // With the owner at 100,100 this point is near 350,250 on the screen, while the 100 by 50
    // popup at 110,110 ends near 210,160.
    uitest::system_click_at(owner, POINT{250, 150});
    EXPECT_TRUE(uitest::pump_until([&] { return outside->closed; }, 2000));

    auto escaped = std::make_unique<Popup>();
    ASSERT_NE(escaped->Create(owner, L"menu", WS_VISIBLE, 0, 110, 110), nullptr);
    // Taken while the popup is open, to test the same handle after it has closed.
    const HWND escapedHandle = escaped->GetHWND();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(escaped->GetWidget(), &escape);
    EXPECT_TRUE(uitest::pump_until([&] { return escaped->closed; }, 2000));
    EXPECT_FALSE(IsWindow(escapedHandle));
    EXPECT_TRUE(IsWindow(owner.GetHWND())) << "the owner stays";
}

/*
 * Sends key, mouse and focus events to a window's widget and checks who receives them, in what
 * order and with which codes. An event comes first to the window's message handler as a
 * Win32-style message; if the handler does not mark it handled, it goes on to a control, whose own
 * delegate can still stop it. Trace writes both stages into one list, so a test compares order and
 * content at once. The later tests cover controls that let the mouse through, capture, and the
 * caption area.
 */
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"
#include "uilib/types.h"

using namespace UiLib;

namespace {

const wchar_t* kEditAndButton =
    L"<Window size=\"200,40\"><HorizontalLayout><Edit name=\"edit\" width=\"100\"/>"
    L"<Button name=\"button\"/></HorizontalLayout></Window>";

// Sends the press alone, with no release. The text decides whether a character message can follow
// the key message, so calls that leave it empty test key codes only.
void key(CWindowWnd& window, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(window.GetWidget(), &press);
}

// What reached the window's HandleMessage and what reached one control, in one sequence.
struct Trace {
    std::vector<std::string> seen;

    // Replaces the window's handler and captures this, so the Trace must stay where it is while
    // events can arrive. Messages outside the list are not recorded but still get an answer in
    // handled.
    void watch_window(SkinWindow& window, UINT handledMsg, WPARAM handledKey) {
        window.on_message = [this, handledMsg, handledKey](UINT msg, WPARAM wParam, LPARAM, bool& handled) {
            if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_LBUTTONDOWN || msg == WM_SETFOCUS) {
                // Recorded as message number and low word of wParam: Escape gives window 256 27, a
                // left press window 513 1.
                seen.push_back("window " + std::to_string(msg) + " " + std::to_string(wParam & 0xFFFF));
            }
            // Both must match: when watching for WM_KEYDOWN with VK_ESCAPE, the press of A (256,
            // 65) stays unhandled and goes on to the control.
            handled = msg == handledMsg && (wParam & 0xFFFF) == handledKey;
            return 0;
        };
    }
    void watch_control(CControlUI& control) {
        control.OnEvent += [this](void* param) {
            auto* event = static_cast<TEventUI*>(param);
            if (event->Type == UIEVENT_KEYDOWN || event->Type == UIEVENT_CHAR ||
                event->Type == UIEVENT_BUTTONDOWN) {
                seen.push_back("control " + std::to_string(event->Type) + " " + std::to_string(event->chKey) +
                               " " + std::to_string(event->wKeyState));
            }
            // True lets the event go on to the control, so watching changes nothing; false would
            // withhold it.
            return true;
        };
    }
};

}  // namespace

using InputRoutingTest = UiTest;

TEST_F(InputRoutingTest, KeysReachTheWindowFirstAndAHandledEscapeNeverReachesTheControl) {
    SkinWindow window(kEditAndButton);
    window.open();
    auto* edit = window.find<CEditUI>(L"edit");
    edit->SetFocus();
    Trace trace;
    trace.watch_window(window, WM_KEYDOWN, VK_ESCAPE);
    trace.watch_control(*edit);

    key(window, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    // The event carried text too, yet no 258 entry follows: a handled key press also holds back
    // its character.
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"window 256 27"}));

    trace.seen.clear();
    key(window, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));
    // The key goes through window and control before the character does. The last number is the
    // modifier state, 4 for Shift here and 8 for Ctrl below, the values of MK_SHIFT and
    // MK_CONTROL.
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"window 256 65", "control 11 65 4", "window 258 65",
                                                    "control 13 65 4"}));
    EXPECT_EQ(edit->GetText().str(), L"A");

    // Ctrl+A brings a control character as text: only the key press travels.
    trace.seen.clear();
    key(window, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"window 256 65", "control 11 65 8"}));
}

TEST_F(InputRoutingTest, EveryKeyHasItsCode) {
    SkinWindow window(kEditAndButton);
    window.open();
    std::vector<WPARAM> codes;
    window.on_message = [&](UINT msg, WPARAM wParam, LPARAM, bool&) {
        if (msg == WM_KEYDOWN) {
            codes.push_back(wParam);
        }
        return 0;
    };
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_F11, Qt::NoModifier},       {Qt::Key_F1, Qt::NoModifier},
        {Qt::Key_Z, Qt::NoModifier},         {Qt::Key_7, Qt::NoModifier},
        {Qt::Key_7, Qt::KeypadModifier},     {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_PageDown, Qt::NoModifier},  {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Exclam, Qt::ShiftModifier}, {Qt::Key_Comma, Qt::NoModifier},
        {Qt::Key_Control, Qt::NoModifier},   {Qt::Key_Insert, Qt::NoModifier},
    };
    for (const auto& [qtKey, modifiers] : keys) {
        key(window, qtKey, modifiers);
    }
    // Codes name the key and not the character: Shift with the exclamation mark is expected as 1,
    // and the keypad's 7 differs from the 7 of the top row. Comparing whole lists also catches a
    // lost, repeated or reordered message.
    EXPECT_EQ(codes, (std::vector<WPARAM>{VK_F11, VK_F1, 'Z', '7', VK_NUMPAD0 + 7, VK_UP, VK_NEXT, VK_SPACE,
                                          '1', VK_OEM_COMMA, VK_CONTROL, VK_INSERT}));
}

TEST_F(InputRoutingTest, MouseAndFocusReachTheWindowFirstAndHandledPressesStopThere) {
    SkinWindow window(kEditAndButton);
    window.open();
    Trace trace;
    trace.watch_window(window, WM_LBUTTONDOWN, MK_LBUTTON);
    trace.watch_control(*window.find<CControlUI>(L"button"));

    uitest::click_at(window, POINT{150, 20});
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"window 513 1"}));
    EXPECT_EQ(window.count(L"click", L"button"), 0);

    trace.seen.clear();
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(window.GetWidget(), &focus);
    EXPECT_EQ(trace.seen, (std::vector<std::string>{"window 7 0"}));
}

TEST_F(InputRoutingTest, AnEventDelegateSayingFalseKeepsTheEventFromTheControl) {
    SkinWindow window(kEditAndButton);
    window.open();
    auto* edit = window.find<CEditUI>(L"edit");
    edit->SetFocus();
    // Judges by chKey alone, so events without an x pass, whatever their type.
    edit->OnEvent += [](void* param) { return static_cast<TEventUI*>(param)->chKey != L'x'; };
    uitest::type_text(window, L"axb");
    EXPECT_EQ(edit->GetText().str(), L"ab");
}

TEST_F(InputRoutingTest, AControlWithoutMouseLetsThePointReachWhatLiesBeneath) {
    SkinWindow window(
        L"<Window size=\"100,40\"><Container><Button name=\"below\"/>"
        L"<Label name=\"cover\" float=\"true\" pos=\"0,0,100,40\" mouse=\"false\"/></Container></Window>");
    window.open();
    uitest::click_at(window, POINT{50, 20});
    EXPECT_EQ(window.count(L"click", L"below"), 1);
}

TEST_F(InputRoutingTest, WhileCapturedMovesGoToThePressedControlAndHoverStays) {
    SkinWindow window(kEditAndButton);
    window.open();
    CPaintManagerUI& manager = window.GetPaintManager();
    auto* button = window.find<CButtonUI>(L"button");
    int movesSeen = 0;
    button->OnEvent += [&](void* param) {
        movesSeen += static_cast<TEventUI*>(param)->Type == UIEVENT_MOUSEMOVE;
        return true;
    };
    uitest::mouse_at(window, QEvent::MouseMove, POINT{150, 20});
    uitest::mouse_at(window, QEvent::MouseButtonPress, POINT{150, 20});
    manager.SetCapture();
    EXPECT_TRUE(manager.IsCaptured());
    // Counted from here because the moves before the capture may have reached the button as well.
    const int before = movesSeen;
    uitest::mouse_at(window, QEvent::MouseMove, POINT{20, 20});
    EXPECT_EQ(movesSeen, before + 1);
    EXPECT_TRUE(button->IsHot());
    // The release ends the capture, and being over the edit it makes no click although the press
    // was on the button.
    uitest::mouse_at(window, QEvent::MouseButtonRelease, POINT{20, 20});
    EXPECT_FALSE(manager.IsCaptured());
    EXPECT_EQ(window.count(L"click", L"button"), 0);
}

// A window answering HTCAPTION for its top strip: a press there moves the window (the offscreen
// platform cannot, which changes nothing here) and reaches no control; a press below does.
TEST_F(InputRoutingTest, APressTheWindowCallsCaptionReachesNoControlAndAMoveIsReported) {
    SkinWindow window(L"<Window size=\"200,80\"><Button name=\"button\"/></Window>");
    window.open();
    std::vector<POINT> moves;
    int asked = 0;
    window.on_message = [&](UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_MOVE) moves.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (msg != WM_NCHITTEST) return 0;
        ++asked;
        POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_NCHITTEST carries screen coordinates, so they are converted before the test against
        // the 20-row strip.
        ScreenToClient(window.GetHWND(), &client);
        handled = true;
        return client.y < 20 ? HTCAPTION : HTCLIENT;
    };
    window.ShowWindow(true, false);
    // The first paint lays the button out.
    ASSERT_TRUE(uitest::pump_paints());
    Trace trace;
    trace.watch_control(*window.find<CControlUI>(L"button"));
    ASSERT_TRUE(uitest::click_at(window, POINT{100, 10}));
    // One click asks once: the press needs the hit test, and neither showing the window nor the
    // release may add another.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(trace.seen.empty());
    EXPECT_EQ(window.count(L"click", L"button"), 0);
    ASSERT_TRUE(uitest::click_at(window, POINT{100, 50}));
    EXPECT_EQ(trace.seen.size(), 1u);
    EXPECT_EQ(window.count(L"click", L"button"), 1);

    // Drops the positions reported while the window was shown, so the wait looks only at reports
    // that follow the move.
    moves.clear();
    window.MoveWindow(50, 60);
    EXPECT_TRUE(
        uitest::pump_until([&] { return !moves.empty() && moves.back().x == 50 && moves.back().y == 60; }));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().x, 50);
    EXPECT_EQ(moves.back().y, 60);
}

// The skin draws the window's frame: a double click in its caption strip, off the buttons there,
// is the window's caption double click; anywhere else it stays the controls' double click.
TEST_F(InputRoutingTest, ADoubleClickInTheCaptionStripOffItsButtonsComesAsTheCaptionsDoubleClick) {
    SkinWindow window(
        L"<Window size=\"200,100\" caption=\"10,0,5,30\"><VerticalLayout><HorizontalLayout height=\"30\">"
        L"<Label name=\"title\"/><Button name=\"close\" width=\"40\"/></HorizontalLayout><Control/>"
        L"</VerticalLayout></Window>");
    window.open();
    std::vector<std::pair<UINT, WPARAM>> seen;
    window.on_message = [&](UINT msg, WPARAM wParam, LPARAM, bool&) {
        if (msg == WM_NCLBUTTONDBLCLK || msg == WM_LBUTTONDBLCLK) seen.emplace_back(msg, wParam);
        return 0;
    };
    // The strip spans x 10 to 194 and y 0 to 29: the insets are 10 on the left and 5 on the right
    // of 200. The button covers x 160 to 199, so 170 is inside the strip yet excluded, and y 30 is
    // the first row below it.
    const struct {
        const char* where;
        POINT pt;
        bool caption;
    } cases[] = {
        {"on the title", {50, 10}, true},
        {"on the button", {170, 10}, false},
        {"in the left inset", {5, 10}, false},
        {"below the strip", {50, 30}, false},
    };
    for (const auto& c : cases) {
        seen.clear();
        uitest::double_click_at(window, c.pt);
        ASSERT_EQ(seen.size(), 1u) << c.where;
        EXPECT_EQ(seen[0].first, c.caption ? WM_NCLBUTTONDBLCLK : WM_LBUTTONDBLCLK) << c.where;
        if (c.caption) {
            EXPECT_EQ(seen[0].second, static_cast<WPARAM>(HTCAPTION)) << c.where;
        }
    }
    SkinWindow plain(kEditAndButton);
    plain.open();
    // The copied handler still refers to the same seen, so both windows report into one list.
    plain.on_message = window.on_message;
    seen.clear();
    uitest::double_click_at(plain, {150, 5});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, WM_LBUTTONDBLCLK) << "no caption without the skin's";
}

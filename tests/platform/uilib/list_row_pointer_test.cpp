// A list row's texts, pictures and inner layouts take the pointer for the row: hover, a press, a
// double click and a right press on them are the row's, as on the row's bare places; a control of
// the row that acts on the pointer itself (a button, a check box) keeps it.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QImage>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

constexpr QRgb kRowHotBk = 0xFF00FF00;
constexpr QRgb kRowSelectedBk = 0xFF0000FF;

// Three rows of 40 px laid out as the client's rows are: a picture, a column of a name over a
// line of date and origin, and a button at the right end.
std::wstring pointer_rows_skin() {
    std::wstring skin =
        L"<Window size=\"300,200\"><List name=\"list\" itembkcolor=\"#FFFFFFFF\" itemhotbkcolor=\"#FF00FF00\""
        L" itemselectedbkcolor=\"#FF0000FF\">";
    for (int i = 0; i < 3; ++i) {
        const std::wstring n = std::to_wstring(i);
        skin += L"<ListContainerElement name=\"r" + n + L"\" height=\"40\" inset=\"4,4,4,4\">"
                L"<Control name=\"icon" + n + L"\" width=\"32\"/>"
                L"<VerticalLayout><Label name=\"name" + n + L"\" height=\"16\" text=\"file " + n + L"\"/>"
                L"<HorizontalLayout><Label name=\"date" + n + L"\" width=\"100\" text=\"2027-01-01\"/>"
                L"<Label name=\"from" + n + L"\" tooltip=\"origin " + n + L"\" text=\"origin\"/></HorizontalLayout>"
                L"</VerticalLayout>"
                L"<Button name=\"button" + n + L"\" width=\"40\"/>"
                L"</ListContainerElement>";
    }
    return skin + L"</List></Window>";
}

POINT centre_of(SkinWindow& window, const wchar_t* name) {
    const RECT rc = window.find<CControlUI>(name)->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace

using ListRowPointer = UiTest;

TEST_F(ListRowPointer, PressesOnARowsTextsAndPicturesAreTheRows) {
    // Each of the row's passive controls, nested or not, in turn.
    for (const wchar_t* inner : {L"name1", L"date1", L"from1", L"icon1"}) {
        SCOPED_TRACE(testing::Message() << std::string(inner, inner + std::wcslen(inner)));
        SkinWindow window(pointer_rows_skin());
        window.open();
        window.ShowWindow();
        auto* list = window.find<CListUI>(L"list");
        const POINT at = centre_of(window, inner);
        const RECT row = window.find<CControlUI>(L"r1")->GetPos();
        const POINT bare{row.left + 1, row.top + 1};

        uitest::mouse_at(window, QEvent::MouseMove, at);
        EXPECT_EQ(uitest::grab(window).pixel(bare.x, bare.y), kRowHotBk) << "the row is hot under its text";

        uitest::click_at(window, at);
        EXPECT_EQ(window.count(L"itemclick", L"r1"), 1);
        EXPECT_EQ(list->GetCurSel(), 1);
        EXPECT_EQ(uitest::grab(window).pixel(bare.x, bare.y), kRowSelectedBk);

        uitest::double_click_at(window, at);
        EXPECT_EQ(window.count(L"itemdbclick", L"r1"), 1);

        uitest::right_click_at(window, at);
        ASSERT_EQ(window.count(L"menu", L"r1"), 1);
        EXPECT_EQ(window.last(L"menu")->lParam, MAKELPARAM(at.x, at.y));
    }
}

TEST_F(ListRowPointer, TheHoverLeavesARowWhenThePointerLeavesItsTexts) {
    SkinWindow window(pointer_rows_skin());
    window.open();
    window.ShowWindow();
    const RECT first = window.find<CControlUI>(L"r0")->GetPos();
    const RECT second = window.find<CControlUI>(L"r1")->GetPos();
    uitest::mouse_at(window, QEvent::MouseMove, centre_of(window, L"name0"));
    uitest::mouse_at(window, QEvent::MouseMove, centre_of(window, L"date1"));
    const QImage image = uitest::grab(window);
    EXPECT_NE(image.pixel(first.left + 1, first.top + 1), kRowHotBk);
    EXPECT_EQ(image.pixel(second.left + 1, second.top + 1), kRowHotBk);
    // Onto the row's own button: the row stays hot, as the pointer is still on it.
    uitest::mouse_at(window, QEvent::MouseMove, centre_of(window, L"button1"));
    EXPECT_EQ(uitest::grab(window).pixel(second.left + 1, second.top + 1), kRowHotBk);
    // Below the rows: none stays hot.
    uitest::mouse_at(window, QEvent::MouseMove, POINT{150, 190});
    EXPECT_NE(uitest::grab(window).pixel(second.left + 1, second.top + 1), kRowHotBk);
    // Out of the window from a row's text: none stays hot either.
    uitest::mouse_at(window, QEvent::MouseMove, centre_of(window, L"from1"));
    ASSERT_EQ(uitest::grab(window).pixel(second.left + 1, second.top + 1), kRowHotBk);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.GetWidget(), &leave);
    EXPECT_NE(uitest::grab(window).pixel(second.left + 1, second.top + 1), kRowHotBk);
}

TEST_F(ListRowPointer, ARowsButtonKeepsItsPressAndTheRowStaysUnselected) {
    SkinWindow window(pointer_rows_skin());
    window.open();
    window.ShowWindow();
    uitest::click_at(window, centre_of(window, L"button2"));
    // The button's click is told once its release came, after anything its press caused.
    ASSERT_EQ(window.count(L"click", L"button2"), 1);
    EXPECT_EQ(window.count(L"itemclick", L"r2"), 0);
    EXPECT_EQ(window.find<CListUI>(L"list")->GetCurSel(), -1);
}

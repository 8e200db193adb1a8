// What a window shows on a real X server after paints of only the parts that changed: the
// controls a change did not touch are not painted again, and the pixels on the screen are those
// a paint of the whole window makes.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// Counts the paints that reach it (a paint area that misses it runs none of its steps).
class CountedLabel : public CLabelUI {
public:
    void PaintText(QPainter& painter) override {
        ++paints;
        CLabelUI::PaintText(painter);
    }
    int paints = 0;
};

// A tick of the box adds a row to the chosen list and counts it in the label, as a picker does
// (the list has a box of its own: what a child added changes lies inside the list's parent).
const wchar_t* const kPicker =
    L"<Window size=\"240,200\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
    L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<HorizontalLayout height=\"30\">"
    L"<CheckBox name=\"tick\" text=\"张伟\" width=\"100\" textcolor=\"#FF000000\" selectedtextcolor=\"#FFCC0000\"/>"
    L"<Control/><Label name=\"count\" text=\"0\" width=\"40\" textcolor=\"#FF000000\"/>"
    L"</HorizontalLayout>"
    L"<HorizontalLayout name=\"middle\" height=\"40\" bkcolor=\"#FFE8EEF4\"/>"
    L"<HorizontalLayout><VerticalLayout name=\"chosen\" bkcolor=\"#FFF4F4F4\" vscrollbar=\"true\"/>"
    L"</HorizontalLayout>"
    L"</VerticalLayout></Window>";

class PickerWindow : public SkinWindow {
public:
    PickerWindow() : SkinWindow(kPicker) {}
    void Notify(TNotifyUI& msg) override {
        SkinWindow::Notify(msg);
        if (msg.sType == L"selectchanged" && msg.pSender->GetName() == L"tick") add_row(L"张伟");
    }
    void add_row(const wchar_t* text) {
        auto* row = new CLabelUI;
        row->SetText(text);
        row->SetFixedHeight(24);
        row->SetTextColor(0xFF000000);
        chosen()->Add(row);
        find<CLabelUI>(L"count")->SetText(std::to_wstring(chosen()->GetCount()).c_str());
    }
    CContainerUI* chosen() { return find<CContainerUI>(L"chosen"); }
};

// The window's pixels as the X server holds them, and as a paint of all of it makes them.
QImage on_screen(CWindowWnd& window) {
    QWidget* widget = window.GetWidget();
    return widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage painted_whole(CWindowWnd& window) {
    return uitest::grab(window).convertToFormat(QImage::Format_RGB32);
}

// The window shown and its first paint on the screen; the label counting the middle row's paints.
CountedLabel* show(PickerWindow& window) {
    window.open();
    auto* counted = new CountedLabel;
    counted->SetText(L"未改");
    window.find<CContainerUI>(L"middle")->Add(counted);
    window.GetWidget()->move(20, 20);
    window.ShowWindow();
    EXPECT_TRUE(uitest::pump_until([&] { return counted->paints > 0; }));
    EXPECT_TRUE(uitest::pump_paints());
    return counted;
}

}  // namespace

using PartialPaintX11 = UiTest;

// A tick repaints the box, the count and the list it added to: the row between them, which none
// of them touched, is not painted again, and the screen shows what a whole paint shows.
TEST_F(PartialPaintX11, ATickRepaintsOnlyWhatItChanged) {
    PickerWindow window;
    CountedLabel* counted = show(window);
    const int before = counted->paints;
    ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"tick"));
    ASSERT_EQ(window.chosen()->GetCount(), 1);
    // The tick's paints have all run.
    ASSERT_TRUE(uitest::pump_paints());
    EXPECT_EQ(counted->paints, before);
    const QImage shown = on_screen(window);
    EXPECT_EQ(shown, painted_whole(window));
}

// Each change that moves controls repaints every place they left or took.
TEST_F(PartialPaintX11, WhatAScrollOrAMoveTouchesIsRepainted) {
    PickerWindow window;
    show(window);
    for (int i = 0; i < 12; ++i) window.add_row((L"行" + std::to_wstring(i)).c_str());
    ASSERT_TRUE(uitest::pump_paints());
    CContainerUI* chosen = window.chosen();
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a scroll", [&] { chosen->SetScrollPos(SIZE{0, 50}); }},
        {"a row moved up", [&] { chosen->SetItemIndex(chosen->GetItemAt(chosen->GetCount() - 1), 2); }},
        {"a row hidden", [&] { chosen->GetItemAt(3)->SetVisible(false); }},
        {"a row taller", [&] { chosen->GetItemAt(4)->SetFixedHeight(40); }},
        {"a row removed", [&] { chosen->Remove(chosen->GetItemAt(5)); }},
        {"a row added", [&] { window.add_row(L"新行"); }},
        {"the middle row hidden", [&] { window.find<CControlUI>(L"middle")->SetVisible(false); }},
        {"a scroll back", [&] { chosen->SetScrollPos(SIZE{0, 0}); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        ASSERT_TRUE(uitest::pump_paints());
        const QImage shown = on_screen(window);
        EXPECT_EQ(shown, painted_whole(window));
    }
}

// A window covered by another and shown again after a paint of a part shows all of itself.
TEST_F(PartialPaintX11, AnExposeAfterAPartialPaintDrawsEverything) {
    PickerWindow window;
    show(window);
    ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"tick"));
    ASSERT_TRUE(uitest::pump_paints());
    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::black));
    cover.setGeometry(window.GetWidget()->geometry());
    cover.show();
    const QImage whole = painted_whole(window);
    ASSERT_TRUE(uitest::pump_until([&] { return on_screen(window) != whole; })) << "the cover never showed";
    cover.hide();
    EXPECT_TRUE(uitest::pump_until([&] { return on_screen(window) == whole; }));
}

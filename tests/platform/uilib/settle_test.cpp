// A window comes to rest: a setter given the value its control has asks for neither a layout nor
// a paint, and a control that keeps the size it measured in its estimate (wrapping text, a card
// summing its children) asks the layout that measured it for no other one.
#include <QCoreApplication>
#include <QObject>
#include <functional>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// Counts the paints and layouts its window's widget gets.
class WidgetPassCount : public QObject {
public:
    explicit WidgetPassCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Measures its height from the width it is offered, as a wrapping label does, and keeps it.
class SelfMeasuringLabel : public CControlUI {
public:
    explicit SelfMeasuringLabel(bool measured) : measured_(measured) {}
    SIZE EstimateSize(SIZE available) override {
        ++estimates;
        const int height = 10 + available.cx / 10;
        if (measured_)
            SetMeasuredHeight(height);
        else
            SetFixedHeight(height);
        return SIZE{available.cx, height};
    }
    int estimates = 0;

private:
    bool measured_;
};

constexpr const wchar_t* kSettleSkin =
    L"<Window size=\"200,120\"><VerticalLayout name=\"column\" inset=\"2,2,2,2\" childpadding=\"3\">"
    L"<Label name=\"label\" text=\"a\" height=\"20\" width=\"80\" padding=\"1,1,1,1\" bkcolor=\"#FF112233\""
    L" textcolor=\"#FF445566\" bordersize=\"1\" bordercolor=\"#FF778899\" textpadding=\"2,2,2,2\""
    L" minwidth=\"10\" maxwidth=\"150\" minheight=\"5\" maxheight=\"90\"/>"
    L"<HorizontalLayout name=\"row\" height=\"30\" inset=\"1,1,1,1\" childpadding=\"2\"/>"
    L"<Progress name=\"progress\" height=\"6\" value=\"30\"/>"
    L"</VerticalLayout></Window>";

using SettleTest = UiTest;

// Each setter, given what its control has: no layout asked of the parent, nothing painted.
TEST_F(SettleTest, SettersThatChangeNothingAskForNothing) {
    SkinWindow window(kSettleSkin);
    window.open();
    auto* label = window.find<CLabelUI>(L"label");
    auto* row = window.find<CHorizontalLayoutUI>(L"row");
    auto* progress = window.find<CProgressUI>(L"progress");
    auto* column = window.find<CVerticalLayoutUI>(L"column");
    ASSERT_TRUE(label && row && progress && column);
    window.ShowWindow();
    WidgetPassCount passes(window.GetWidget());
    const struct {
        const char* setter;
        std::function<void()> set_same;
    } cases[] = {
        {"SetFixedHeight", [&] { label->SetFixedHeight(label->GetFixedHeight()); }},
        {"SetFixedWidth", [&] { label->SetFixedWidth(label->GetFixedWidth()); }},
        {"SetMinWidth", [&] { label->SetMinWidth(label->GetMinWidth()); }},
        {"SetMaxWidth", [&] { label->SetMaxWidth(label->GetMaxWidth()); }},
        {"SetMinHeight", [&] { label->SetMinHeight(label->GetMinHeight()); }},
        {"SetMaxHeight", [&] { label->SetMaxHeight(label->GetMaxHeight()); }},
        {"SetPadding", [&] { label->SetPadding(label->GetPadding()); }},
        {"SetFloat", [&] { label->SetFloat(label->IsFloat()); }},
        {"SetFixedXY", [&] { label->SetFixedXY(label->GetFixedXY()); }},
        {"SetText", [&] { label->SetText(label->GetText().GetData()); }},
        {"SetBkColor", [&] { label->SetBkColor(label->GetBkColor()); }},
        {"SetTextColor", [&] { label->SetTextColor(label->GetTextColor()); }},
        {"SetBorderSize", [&] { label->SetBorderSize(label->GetBorderSize()); }},
        {"SetBorderColor", [&] { label->SetBorderColor(label->GetBorderColor()); }},
        {"SetFont", [&] { label->SetFont(label->GetFont()); }},
        {"SetEnabled", [&] { label->SetEnabled(label->IsEnabled()); }},
        {"SetBkImage", [&] { label->SetBkImage(label->GetBkImage().GetData()); }},
        {"SetTextPadding", [&] { label->SetTextPadding(label->GetTextPadding()); }},
        {"SetTextStyle", [&] { label->SetTextStyle(label->GetTextStyle()); }},
        {"SetInset", [&] { row->SetInset(row->GetInset()); }},
        {"SetChildPadding", [&] { row->SetChildPadding(row->GetChildPadding()); }},
        {"SetValue", [&] { progress->SetValue(progress->GetValue()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setter);
        ASSERT_TRUE(uitest::pump_paints());
        ASSERT_FALSE(column->IsUpdateNeeded());
        const int before = passes.paints;
        c.set_same();
        EXPECT_FALSE(column->IsUpdateNeeded()) << "a layout was asked";
        EXPECT_FALSE(row->IsUpdateNeeded()) << "a layout was asked";
        ASSERT_TRUE(uitest::pump_paints());
        EXPECT_EQ(passes.paints, before) << "a paint was asked";
    }
    // A changed value still asks: the counts above could see one.
    ASSERT_TRUE(uitest::pump_paints());
    const int before = passes.paints;
    label->SetFixedHeight(label->GetFixedHeight() + 1);
    EXPECT_TRUE(column->IsUpdateNeeded());
    ASSERT_TRUE(uitest::pump_paints());
    EXPECT_GT(passes.paints, before);
}

// A control that measures itself in its estimate: once laid out, the window rests, whether it
// keeps the size with SetMeasuredHeight or sets the same fixed height again at every estimate.
TEST_F(SettleTest, AWindowWhoseControlsMeasureThemselvesComesToRest) {
    for (const bool measured : {true, false}) {
        SCOPED_TRACE(measured ? "SetMeasuredHeight" : "SetFixedHeight");
        SkinWindow window(L"<Window size=\"200,120\"><VerticalLayout name=\"column\"/></Window>");
        window.open();
        auto* column = window.find<CVerticalLayoutUI>(L"column");
        ASSERT_NE(column, nullptr);
        auto* label = new SelfMeasuringLabel(measured);
        column->Add(label);
        window.ShowWindow();
        WidgetPassCount passes(window.GetWidget());
        ASSERT_TRUE(uitest::pump_until([&] { return passes.paints > 0; }));
        ASSERT_TRUE(uitest::pump_paints());
        ASSERT_TRUE(uitest::pump_paints());
        EXPECT_EQ(label->GetFixedHeight(), 10 + 200 / 10);
        const int paints = passes.paints, estimates = label->estimates;
        for (int round = 0; round < 3; ++round) ASSERT_TRUE(uitest::pump_paints());
        EXPECT_EQ(passes.paints, paints) << "painted again with nothing changed";
        EXPECT_EQ(label->estimates, estimates) << "laid out again with nothing changed";
        EXPECT_FALSE(column->IsUpdateNeeded());
    }
}

}  // namespace

#include <QGuiApplication>
#include <QScreen>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

int depth_of(CControlUI* control) {
    int depth = 0;
    while (auto* container = dynamic_cast<CContainerUI*>(control)) {
        ++depth;
        control = container->GetItemAt(0);
    }
    return depth;
}

std::wstring nested_containers(int depth) {
    std::wstring xml = L"<Window size=\"40,40\">";
    for (int i = 0; i < depth; ++i) {
        xml += L"<Container bkcolor=\"#FF00FF00\">";
    }
    for (int i = 0; i < depth; ++i) {
        xml += L"</Container>";
    }
    return xml + L"</Window>";
}

}  // namespace

using SkinLimitsTest = UiTest;

TEST_F(SkinLimitsTest, DeepNestingIsCutAt256LevelsWithALogLine) {
    std::wstring logged;
    SetLogSink([&](const std::wstring& line) { logged += line + L"\n"; });
    SkinWindow window(nested_containers(12000));
    window.open();
    window.ShowWindow();
    QImage image = uitest::grab(window);
    SetLogSink(nullptr);

    EXPECT_EQ(depth_of(window.GetPaintManager().GetRoot()), 256);
    EXPECT_EQ(image.pixel(20, 20), 0xFF00FF00);
    EXPECT_NE(logged.find(L"nested deeper than 256 levels"), std::wstring::npos) << logged;
    EXPECT_EQ(logged.find(L"nested"), logged.rfind(L"nested")) << "one line per skin";
}

TEST_F(SkinLimitsTest, HugeNumbersAreClampedAndLayoutSumsDoNotWrap) {
    SkinWindow window(
        L"<Window size=\"100,100\"><VerticalLayout name=\"column\" childpadding=\"2147483647\">"
        L"<Control name=\"a\" height=\"10\"/><Control name=\"b\" height=\"10\"/><Control name=\"c\" height=\"10\"/>"
        L"<Container name=\"inset\" inset=\"0,0,0,-2147483648\" height=\"20\"><Control name=\"inner\"/></Container>"
        L"<Control name=\"wide\" pos=\"-1,0,2147483647,0\" maxwidth=\"2147483647\"/>"
        L"</VerticalLayout></Window>");
    window.open();
    auto top = [&](const wchar_t* name) { return window.find<CControlUI>(name)->GetPos().top; };

    EXPECT_EQ(window.find<CControlUI>(L"wide")->GetFixedWidth(), 1'000'001);
    EXPECT_EQ(window.find<CContainerUI>(L"column")->GetChildPadding(), 1'000'000);
    EXPECT_LT(top(L"a"), top(L"b"));
    EXPECT_LT(top(L"b"), top(L"c"));
    EXPECT_LT(top(L"c"), top(L"inset"));
    const RECT& inner = window.find<CControlUI>(L"inner")->GetPos();
    // A negative inset lets the child reach beyond its container, without wrapping around.
    EXPECT_GT(inner.bottom, window.find<CControlUI>(L"inset")->GetPos().bottom);
    EXPECT_GT(inner.bottom, inner.top);
    const RECT& wide = window.find<CControlUI>(L"wide")->GetPos();
    EXPECT_EQ(wide.right - wide.left, 1'000'000);
}

TEST_F(SkinLimitsTest, WindowSizeIsBoundedByTheDesktopAnd16384ASide) {
    SkinWindow window(L"<Window size=\"20000,20000\"><Control bkcolor=\"#FF0000FF\"/></Window>");
    window.open();
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    const SIZE size = window.GetPaintManager().GetClientSize();
    EXPECT_EQ(size.cx, std::min(16384, desktop.width()));
    EXPECT_EQ(size.cy, std::min(16384, desktop.height()));
}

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

// `depth` nested containers, the innermost holding `inner`.
std::wstring containers(int depth, const std::wstring& inner = L"") {
    std::wstring xml;
    for (int i = 0; i < depth; ++i) {
        xml += L"<Container bkcolor=\"#FF00FF00\">";
    }
    xml += inner;
    for (int i = 0; i < depth; ++i) {
        xml += L"</Container>";
    }
    return xml;
}

std::wstring nested_containers(int depth, const std::wstring& inner = L"") {
    return L"<Window size=\"40,40\">" + containers(depth, inner) + L"</Window>";
}

}  // namespace

using SkinLimitsTest = UiTest;

TEST_F(SkinLimitsTest, SkinsNestedDeeperThan256LevelsAreRefusedBeforeParsing) {
    // The window and 255 containers: 256 levels build.
    SkinWindow window(nested_containers(255));
    window.open();
    window.ShowWindow();
    EXPECT_EQ(depth_of(window.GetPaintManager().GetRoot()), 255);
    EXPECT_EQ(uitest::grab(window).pixel(20, 20), 0xFF00FF00);
    // Comments, character data, processing instructions, a quoted ">" and empty elements add no
    // level.
    CDialogBuilder accepted;
    CControlUI* root = accepted.Create(
        nested_containers(254, L"<!-- <a><b> --><![CDATA[<c><d>]]><?pi <e> ?><Control text=\"/>\"/>").c_str(),
        nullptr, nullptr, nullptr);
    EXPECT_NE(root, nullptr);
    delete root;

    // 50,000 levels ran the XML parser out of stack. The parser reads a declaration's version
    // with its quotes: closing tags quoted there hide no levels (257 containers, 2 quoted closes).
    const std::wstring hidden =
        L"<?xml version=\"1.0\"?>" +
        nested_containers(200, L"<?xml version=\"></Container></Container>\"?>" + containers(57));
    for (const std::wstring& skin : {nested_containers(256), nested_containers(50000), hidden}) {
        std::wstring logged;
        SetLogSink([&](const std::wstring& line) { logged += line + L"\n"; });
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(skin.c_str(), nullptr, nullptr, nullptr), nullptr) << skin.size();
        EXPECT_EQ(builder.Create(static_cast<IDialogBuilderCallback*>(nullptr)), nullptr) << "nothing kept";
        SetLogSink(nullptr);
        EXPECT_EQ(logged, L"skin unreadable: markup: nested deeper than 256 levels\n")
            << logged.substr(0, 200);
    }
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

TEST(SkinValues, NumbersAndColoursReadAlikeInEveryFormASkinMayWrite) {
    const struct {
        const wchar_t* text;
        RECT read;
    } numbers[] = {
        {L"12,-3, 4 ,5", {12, -3, 4, 5}},
        {L" 7,8", {7, 8, 0, 0}},
        {L"+6,1", {6, 1, 0, 0}},
        {L"-0,999999999", {0, 1'000'000, 0, 0}},
        {L"1234567890,2", {1'000'000, 2, 0, 0}},
        {L"-99999999999,2", {-1'000'000, 2, 0, 0}},
        {L"12px,3", {12, 0, 0, 0}},
        {L"-,5", {0, 0, 0, 0}},
        {L"", {0, 0, 0, 0}},
    };
    for (const auto& number : numbers) {
        CControlUI control;
        control.SetAttribute(L"padding", number.text);
        const RECT& read = control.GetPadding();
        EXPECT_EQ((std::vector{read.left, read.top, read.right, read.bottom}),
                  (std::vector{number.read.left, number.read.top, number.read.right, number.read.bottom}))
            << "padding \"" << QString::fromWCharArray(number.text).toStdString() << "\"";
    }
    const struct {
        const wchar_t* text;
        DWORD read;
    } colours[] = {
        {L"#FF00FF00", 0xFF00FF00}, {L"#00ff00", 0xFF00FF00},   {L"0x80112233", 0x80112233},
        {L"0X0000000a", 0x0A},      {L"#abcdef ", 0xFFABCDEF},  {L" FF", 0xFF},
        {L"#123456789", 0x23456789}, {L"#0x1234", 0xFF001234},  {L"#12g", 0x12},
        {L"#", 0},                  {L"red", 0},                {L"", 0},
    };
    for (const auto& colour : colours) {
        CControlUI control;
        control.SetAttribute(L"bkcolor", colour.text);
        EXPECT_EQ(control.GetBkColor(), colour.read)
            << "bkcolor \"" << QString::fromWCharArray(colour.text).toStdString() << "\"";
    }
}

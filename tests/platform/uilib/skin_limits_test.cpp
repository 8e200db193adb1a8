/*
 * Feeds skin markup and attribute values at and past their limits to the builder, the layout and
 * single controls, and checks what comes out. Small helpers build nested markup whose depth is
 * known, which the first test sends through a real window and through a bare CDialogBuilder. The
 * other window tests read back positions and sizes that huge numbers would spoil. The SkinValues
 * tests need no window: they set one attribute at a time on a fresh control and compare what its
 * getters return. The last of them relies on a property list whose order its table of cases refers
 * to by index.
 */
#include <QGuiApplication>
#include <QScreen>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// Follows only the first child at each level, so it measures a single chain of containers, not the
// deepest branch. A null or a control that is no container fails the cast and ends the walk.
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
    // A depth of 0 gives `inner` alone, with no container around it.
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
    // The Window element is a level of its own, so a depth of n makes n + 1 levels of markup.
    return L"<Window size=\"40,40\">" + containers(depth, inner) + L"</Window>";
}

}  // namespace

using SkinLimitsTest = UiTest;

TEST_F(SkinLimitsTest, SkinsNestedDeeperThan256LevelsAreRefusedBeforeParsing) {
    // The window and 255 containers: 256 levels build.
    SkinWindow window(nested_containers(255));
    window.open();
    window.ShowWindow();
    // The root is the outermost Container, not the Window, so 256 levels of markup count as 255
    // here.
    EXPECT_EQ(depth_of(window.GetPaintManager().GetRoot()), 255);
    // The middle of the 40 by 40 window is green only if the deep tree is also laid out and
    // painted.
    EXPECT_EQ(uitest::grab(window).pixel(20, 20), 0xFF00FF00);
    // Comments, character data, processing instructions, a quoted ">" and empty elements add no
    // level.
    CDialogBuilder accepted;
    // The Window and 254 containers make 255 levels, one short of the limit. Counting the two tags
    // in the comment, or the two in the character data, would give 257 and a refusal.
    CControlUI* root = accepted.Create(
        nested_containers(254, L"<!-- <a><b> --><![CDATA[<c><d>]]><?pi <e> ?><Control text=\"/>\"/>").c_str(),
        nullptr, nullptr, nullptr);
    // The tree belongs to the caller here, so the test deletes it.
    EXPECT_NE(root, nullptr);
    delete root;

    // 50,000 levels ran the XML parser out of stack. The parser reads a declaration's version
    // with its quotes: closing tags quoted there hide no levels (257 containers, 2 quoted closes).
    const std::wstring hidden =
        L"<?xml version=\"1.0\"?>" +
        nested_containers(200, L"<?xml version=\"></Container></Container>\"?>" + containers(57));
    // A depth of 256 is 257 levels with the Window, the first count past the limit.
    for (const std::wstring& skin : {nested_containers(256), nested_containers(50000), hidden}) {
        std::wstring logged;
        // The sink holds a reference to `logged`, so it has to be taken out again before the loop
        // body ends.
        SetLogSink([&](const std::wstring& line) { logged += line + L"\n"; });
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(skin.c_str(), nullptr, nullptr, nullptr), nullptr) << skin.size();
        // The cast picks the overload that takes no markup and builds from what the builder holds.
        // A null result shows that the refused skin was not stored, and the log check below that
        // this second call adds no line.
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

    // The right edge is clamped before the width is taken: 1,000,000 - (-1) = 1,000,001.
    EXPECT_EQ(window.find<CControlUI>(L"wide")->GetFixedWidth(), 1'000'001);
    EXPECT_EQ(window.find<CContainerUI>(L"column")->GetChildPadding(), 1'000'000);
    // With wrapped sums a later child would land above an earlier one, so strictly rising tops are
    // the check.
    EXPECT_LT(top(L"a"), top(L"b"));
    EXPECT_LT(top(L"b"), top(L"c"));
    EXPECT_LT(top(L"c"), top(L"inset"));
    const RECT& inner = window.find<CControlUI>(L"inner")->GetPos();
    // A negative inset lets the child reach beyond its container, without wrapping around.
    EXPECT_GT(inner.bottom, window.find<CControlUI>(L"inset")->GetPos().bottom);
    // -2147483648 has no positive counterpart in 32 bits. Subtracting it unclamped could overflow
    // and turn the rectangle upside down.
    EXPECT_GT(inner.bottom, inner.top);
    const RECT& wide = window.find<CControlUI>(L"wide")->GetPos();
    // The maxwidth is clamped to 1,000,000 too, and takes the last unit off the fixed width of
    // 1,000,001.
    EXPECT_EQ(wide.right - wide.left, 1'000'000);
}

TEST_F(SkinLimitsTest, WindowSizeIsBoundedByTheDesktopAnd16384ASide) {
    SkinWindow window(L"<Window size=\"20000,20000\"><Control bkcolor=\"#FF0000FF\"/></Window>");
    window.open();
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    const SIZE size = window.GetPaintManager().GetClientSize();
    // On a desktop 1920 wide this expects 1920. The 16384 bound decides only where the desktop is
    // wider than that.
    EXPECT_EQ(size.cx, std::min(16384, desktop.width()));
    EXPECT_EQ(size.cy, std::min(16384, desktop.height()));
}

TEST(SkinValues, NumbersAndColoursReadAlikeInEveryFormASkinMayWrite) {
    // Reading stops at the first thing that is not a number followed by a comma, and the remaining
    // sides stay 0: "12px,3" keeps the 12 but loses the 3, and "-,5" gives nothing. Values are
    // held within 1,000,000 either way, even when the digits exceed 32 bits.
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
        // RECT has no comparison of its own, hence the vectors. The outer parentheses keep the
        // commas within the braces from splitting the macro's arguments.
        EXPECT_EQ((std::vector{read.left, read.top, read.right, read.bottom}),
                  (std::vector{number.read.left, number.read.top, number.read.right, number.read.bottom}))
            << "padding \"" << QString::fromWCharArray(number.text).toStdString() << "\"";
    }
    // Six digits gain full alpha, while shorter texts do not: " FF" stays 0x000000FF. "#0x1234"
    // also has six characters after the "#" and comes out opaque. Of nine digits the last eight
    // remain, and a character that is no hex digit ends the number, so "#12g" is 0x12.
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

namespace {

// What a control shows of every attribute the base control reads, one text each.
std::vector<std::wstring> control_properties(const CControlUI& c) {
    const auto rect = [](const RECT& r) {
        return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
               std::to_wstring(r.bottom);
    };
    // The position of each entry is the index used in the cases of the next test. A new property
    // goes at the end, or the indices after it must be renumbered.
    return {c.GetName().str(),
            c.GetText().str(),
            c.GetToolTip().str(),
            c.GetUserData().str(),
            std::to_wstring(c.GetFixedXY().x) + L"," + std::to_wstring(c.GetFixedXY().y),
            std::to_wstring(c.GetFixedWidth()),
            std::to_wstring(c.GetFixedHeight()),
            std::to_wstring(c.GetMinWidth()),
            std::to_wstring(c.GetMaxWidth()),
            std::to_wstring(c.GetMinHeight()),
            std::to_wstring(c.GetMaxHeight()),
            rect(c.GetPadding()),
            std::to_wstring(c.IsFloat()),
            std::to_wstring(c.GetFont()),
            std::to_wstring(c.GetTextColor()),
            std::to_wstring(c.GetBkColor()),
            c.GetBkImage().str(),
            std::to_wstring(c.GetBorderSize()),
            std::to_wstring(c.GetBorderColor()),
            c.GetLanguageGroup().str(),
            std::to_wstring(c.IsVisible()),
            std::to_wstring(c.IsEnabled()),
            std::to_wstring(c.IsMouseEnabled())};
}

}  // namespace

TEST(SkinValues, EachAttributeOfAControlSetsItsOwnPropertyAndNoOther) {
    // "pos" is the one attribute here that changes several properties: "5,6,25,46" gives the
    // corner 5,6, the width 25 - 5 = 20 and the height 46 - 6 = 40.
    const struct {
        const wchar_t* name;
        const wchar_t* value;
        std::vector<std::pair<size_t, std::wstring>> changed;  // property index, its text after
    } cases[] = {
        {L"name", L"lbl_name", {{0, L"lbl_name"}}},
        {L"text", L"Hello", {{1, L"Hello"}}},
        {L"tooltip", L"Tip", {{2, L"Tip"}}},
        {L"userdata", L"42", {{3, L"42"}}},
        {L"pos", L"5,6,25,46", {{4, L"5,6"}, {5, L"20"}, {6, L"40"}}},
        {L"width", L"30", {{5, L"30"}}},
        {L"height", L"31", {{6, L"31"}}},
        {L"minwidth", L"32", {{7, L"32"}}},
        {L"maxwidth", L"33", {{8, L"33"}}},
        {L"minheight", L"34", {{9, L"34"}}},
        {L"maxheight", L"35", {{10, L"35"}}},
        {L"padding", L"1,2,3,4", {{11, L"1,2,3,4"}}},
        {L"float", L"true", {{12, L"1"}}},
        {L"font", L"3", {{13, L"3"}}},
        {L"textcolor", L"#FF010203", {{14, std::to_wstring(0xFF010203u)}}},
        {L"bkcolor", L"#FF040506", {{15, std::to_wstring(0xFF040506u)}}},
        {L"bkimage", L"face.png", {{16, L"face.png"}}},
        {L"bordersize", L"2", {{17, L"2"}}},
        {L"bordercolor", L"#FF070809", {{18, std::to_wstring(0xFF070809u)}}},
        {L"langgroup", L"callpad", {{19, L"callpad"}}},
        {L"visible", L"false", {{20, L"0"}}},
        {L"enabled", L"false", {{21, L"0"}}},
        {L"mouse", L"false", {{22, L"0"}}},
        // Names are compared whole and with their case.
        {L"Name", L"x", {}},
        {L"names", L"x", {}},
        {L"m", L"x", {}},
        {L"", L"x", {}},
        {nullptr, L"x", {}},
    };
    const std::vector<std::wstring> before = control_properties(CControlUI());
    for (const auto& attribute : cases) {
        CControlUI control;
        control.SetAttribute(attribute.name, attribute.value);
        // Starting from the untouched values makes a side effect on any listed property fail the
        // comparison. Cases with an empty list expect no change at all, the null name included.
        std::vector<std::wstring> expected = before;
        for (const auto& [index, text] : attribute.changed) expected[index] = text;
        EXPECT_EQ(control_properties(control), expected)
            << "attribute \"" << QString::fromWCharArray(attribute.name ? attribute.name : L"(null)").toStdString()
            << "\"";
    }
}

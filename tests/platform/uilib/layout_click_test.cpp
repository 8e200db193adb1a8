/*
 * Builds small windows from XML skins or from controls made in code, sends them mouse, wheel and
 * leave events, and compares rectangles, notifications, selection and painted pixels with fixed
 * numbers. Layout cases are rows of data run by one parameterised body; the other tests each build
 * the window or containers they need, so no state passes between them. Window tests open the
 * window before looking controls up. After a change made on an open window, the tests that read
 * positions call UpdateLayout first, because the new rectangles come from that pass.
 */
#include <QCoreApplication>
#include <QImage>
#include <QWheelEvent>
#include <QWidget>
#include <map>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

struct LayoutCase {
    const char* name;  // of the test case
    const char* what;
    std::wstring body;  // the controls inside a 200 x 100 window
    // Keyed by control name; a RECT reads left, top, right, bottom in window pixels. A control not
    // listed goes unchecked, as the hidden "a" of HiddenChildren does.
    std::map<std::wstring, RECT> expected;
};

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter. It must stay in the same namespace as LayoutCase, or the output falls back to a dump
// of the object's bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.what;
}

// The expected rectangles of the layout cases all follow from this 200 x 100 size, so changing it
// means recalculating every one of them.
std::wstring in_window(const std::wstring& body) {
    return L"<Window size=\"200,100\">" + body + L"</Window>";
}

}  // namespace

// WithParamInterface adds the parameter to a fixture that already has its own base, so the cases
// run with whatever UiTest sets up.
class LayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, LaysOutToTheExpectedRectangles) {
    const LayoutCase& c = GetParam();
    SkinWindow window(in_window(c.body));
    window.open();
    for (const auto& [name, rect] : c.expected) {
        CControlUI* control = window.GetPaintManager().FindControl(name.c_str());
        // ASSERT leaves the test at a missing control, before the pointer is used below; EXPECT
        // lets the remaining rectangles of the case be compared after a mismatch. The name is
        // narrowed character by character, which suits the ASCII names used here.
        ASSERT_NE(control, nullptr) << c.what;
        EXPECT_EQ(control->GetPos(), rect) << c.what << ": " << std::string(name.begin(), name.end());
    }
}

// Fixed sizes, paddings and insets are taken off first and the unsized children share what is
// left. In PaddingAcross, "a" ends at 5 + 50 = 55 and "c" takes the last 30, so "b" spans 55 to
// 170. In SharedRemainder 100 / 3 gives 33, and the last child takes 34 to end at 100. The lambda
// turns the name field into the test's suffix, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Skins, LayoutTest,
    ::testing::Values(
        LayoutCase{"FixedHeights",
                   "fixed heights, the rest shared",
                   L"<VerticalLayout><Control name=\"a\" height=\"20\"/><Control name=\"b\"/>"
                   L"<Control name=\"c\" height=\"30\"/></VerticalLayout>",
                   {{L"a", {0, 0, 200, 20}}, {L"b", {0, 20, 200, 70}}, {L"c", {0, 70, 200, 100}}}},
        LayoutCase{
            "InsetAndChildPadding",
            "inset and child padding",
            L"<VerticalLayout inset=\"10,5,10,5\" childpadding=\"4\"><Control name=\"a\" height=\"20\"/>"
            L"<Control name=\"b\" height=\"20\"/></VerticalLayout>",
            {{L"a", {10, 5, 190, 25}}, {L"b", {10, 29, 190, 49}}}},
        LayoutCase{
            "PaddingAcross",
            "padding and fixed widths across",
            L"<HorizontalLayout><Control name=\"a\" width=\"50\" padding=\"5,10,0,0\"/><Control name=\"b\"/>"
            L"<Control name=\"c\" width=\"30\"/></HorizontalLayout>",
            {{L"a", {5, 10, 55, 100}}, {L"b", {55, 0, 170, 100}}, {L"c", {170, 0, 200, 100}}}},
        LayoutCase{
            "Floating",
            "floating child placed by pos, outside the flow",
            L"<VerticalLayout><Control name=\"a\" height=\"20\"/>"
            L"<Control name=\"f\" float=\"true\" pos=\"30,40,80,60\"/><Control name=\"b\"/></VerticalLayout>",
            {{L"a", {0, 0, 200, 20}}, {L"f", {30, 40, 80, 60}}, {L"b", {0, 20, 200, 100}}}},
        LayoutCase{
            "HiddenChildren",
            "hidden children take no space",
            L"<HorizontalLayout><Control name=\"a\" width=\"50\" visible=\"false\"/><Control name=\"b\"/>"
            L"<Control name=\"c\" width=\"40\"/></HorizontalLayout>",
            {{L"b", {0, 0, 160, 100}}, {L"c", {160, 0, 200, 100}}}},
        LayoutCase{
            "Nested",
            "nested layouts",
            L"<VerticalLayout inset=\"10,10,10,10\"><HorizontalLayout name=\"h\" height=\"40\" childpadding=\"10\">"
            L"<Control name=\"x\" width=\"30\"/><Control name=\"y\"/></HorizontalLayout><Control name=\"z\"/>"
            L"</VerticalLayout>",
            {{L"h", {10, 10, 190, 50}},
             {L"x", {10, 10, 40, 50}},
             {L"y", {50, 10, 190, 50}},
             {L"z", {10, 50, 190, 90}}}},
        LayoutCase{
            "MinimumWidth",
            "minimum width wins over a smaller fixed width; fixed width across",
            L"<HorizontalLayout><Control name=\"a\" width=\"10\" minwidth=\"40\"/>"
            L"<VerticalLayout name=\"v\"><Control name=\"n\" width=\"20\" height=\"10\"/></VerticalLayout>"
            L"</HorizontalLayout>",
            {{L"a", {0, 0, 40, 100}}, {L"v", {40, 0, 200, 100}}, {L"n", {40, 0, 60, 10}}}},
        LayoutCase{
            "SharedRemainder",
            "three shared children of 100 px end at 100",
            L"<VerticalLayout><Control name=\"a\"/><Control name=\"b\"/><Control name=\"c\"/></VerticalLayout>",
            {{L"a", {0, 0, 200, 33}}, {L"b", {0, 33, 200, 66}}, {L"c", {0, 66, 200, 100}}}},
        LayoutCase{"Overflow",
                   "fixed heights beyond the layout run past its end; a shared child gets nothing",
                   L"<VerticalLayout><Control name=\"a\" height=\"60\"/><Control name=\"s\"/>"
                   L"<Control name=\"b\" height=\"60\"/></VerticalLayout>",
                   {{L"a", {0, 0, 200, 60}}, {L"s", {0, 60, 200, 60}}, {L"b", {0, 60, 200, 120}}}},
        LayoutCase{"ContainerUsesEstimates",
                   "a plain container keeps a child's fixed size at its inner top-left",
                   L"<Container inset=\"5,5,5,5\"><Control name=\"a\" width=\"30\" height=\"20\"/>"
                   L"<Control name=\"fill\" padding=\"10,0,0,0\"/></Container>",
                   {{L"a", {5, 5, 35, 25}}, {L"fill", {15, 5, 195, 95}}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

namespace {

// "left" covers x 0 to 100 and "right" the remaining 100 to 200. "off" floats outside the flow, so
// it takes no width from them, and covers the bottom left 20 x 20 pixels of "left".
const wchar_t* kTwoButtons =
    L"<Window size=\"200,100\"><HorizontalLayout>"
    L"<Button name=\"left\" width=\"100\"/><Button name=\"right\"/>"
    L"<Button name=\"off\" float=\"true\" pos=\"0,80,20,100\" enabled=\"false\"/>"
    L"</HorizontalLayout></Window>";

// Counts clicks from every sender, so together with a count for one name it shows that no other
// control sent one.
int clicks(const SkinWindow& window) {
    int n = 0;
    for (const auto& [type, sender] : window.notifications) {
        n += type == L"click";
    }
    return n;
}

}  // namespace

using ClickTest = UiTest;

TEST_F(ClickTest, AClickNotifiesExactlyOnceForTheControlUnderThePoint) {
    SkinWindow window(kTwoButtons);
    window.open();
    uitest::click_at(window, POINT{150, 50});
    EXPECT_EQ(clicks(window), 1);
    EXPECT_EQ(window.count(L"click", L"right"), 1);
}

// The first point lies in both "off" and "left", so a click falling through the disabled button
// would be counted for "left". The second gesture presses at x 50 on "left" and releases at x 150
// on "right", and neither may report a click.
TEST_F(ClickTest, NoClickForDisabledButtonsOrAReleaseElsewhere) {
    SkinWindow window(kTwoButtons);
    window.open();
    uitest::click_at(window, POINT{10, 90});  // the disabled button lies over "left"
    uitest::mouse_at(window, QEvent::MouseButtonPress, POINT{50, 50});
    uitest::mouse_at(window, QEvent::MouseButtonRelease, POINT{150, 50});
    EXPECT_EQ(clicks(window), 0);
}

TEST_F(ClickTest, OptionsOfAGroupSelectOneAtATime) {
    SkinWindow window(
        L"<Window size=\"200,40\"><HorizontalLayout>"
        L"<Option name=\"one\" group=\"g\" selected=\"true\"/><Option name=\"two\" group=\"g\"/>"
        L"<Option name=\"free\"/></HorizontalLayout></Window>");
    window.open();
    auto* one = window.find<COptionUI>(L"one");
    auto* two = window.find<COptionUI>(L"two");
    auto* free = window.find<COptionUI>(L"free");
    // Stops here if a lookup failed, as the pointers are dereferenced from the next line on.
    ASSERT_TRUE(one && two && free);
    EXPECT_TRUE(one->IsSelected());

    uitest::click(window, window.GetPaintManager(), L"two");
    EXPECT_FALSE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
    EXPECT_EQ(window.count(L"selectchanged", L"two"), 1);
    EXPECT_EQ(window.count(L"click", L"two"), 1);

    // "free" has no group, so a click toggles it: two clicks bring it back to unselected. The
    // group "g" is untouched by this and "two" stays selected.
    uitest::click(window, window.GetPaintManager(), L"free");
    uitest::click(window, window.GetPaintManager(), L"free");
    EXPECT_FALSE(free->IsSelected());
    EXPECT_TRUE(two->IsSelected());
}

// When a skin marks two options of a group, the later one wins: "two" takes the selection from
// "one". "other" belongs to group "h" and keeps its own.
TEST_F(ClickTest, ASkinCannotSelectTwoOptionsOfOneGroup) {
    SkinWindow window(
        L"<Window size=\"200,40\"><HorizontalLayout>"
        L"<Option name=\"one\" group=\"g\" selected=\"true\"/><Option name=\"two\" group=\"g\" selected=\"true\"/>"
        L"<Option name=\"other\" group=\"h\" selected=\"true\"/></HorizontalLayout></Window>");
    window.open();
    EXPECT_FALSE(window.find<COptionUI>(L"one")->IsSelected());
    EXPECT_TRUE(window.find<COptionUI>(L"two")->IsSelected());
    EXPECT_TRUE(window.find<COptionUI>(L"other")->IsSelected());
}

namespace {
// Counts its initialisations, and notes whether its children were initialised before it.
class CountingContainer : public CContainerUI {
public:
    void DoInit() override {
        ++inits;
        // Starts from true and is cleared by the first child without a manager, so a container
        // with no children also counts as initialised after them.
        children_first = true;
        for (int i = 0; i < GetCount(); ++i) {
            children_first = children_first && GetItemAt(i)->GetManager() != nullptr;
        }
    }
    int inits = 0;
    // False until DoInit runs, so a missing call cannot pass for the right order.
    bool children_first = false;
};
}  // namespace

// Adding a child to a container outside any window initialises nothing. Joining the row of an open
// window does, children first, and setting the same manager again must not repeat it.
TEST_F(ClickTest, DoInitRunsOnceWhenAControlJoinsAWindowAfterItsChildren) {
    SkinWindow window(L"<Window size=\"100,40\"><HorizontalLayout name=\"row\"/></Window>");
    window.open();
    auto* counting = new CountingContainer;
    counting->Add(new CControlUI);
    EXPECT_EQ(counting->inits, 0);
    window.find<CContainerUI>(L"row")->Add(counting);
    EXPECT_EQ(counting->inits, 1);
    EXPECT_TRUE(counting->children_first);
    counting->SetManager(&window.GetPaintManager(), window.find<CContainerUI>(L"row"));
    EXPECT_EQ(counting->inits, 1);
}

TEST_F(ClickTest, HoverFollowsThePointer) {
    SkinWindow window(kTwoButtons);
    window.open();
    auto* left = window.find<CButtonUI>(L"left");
    auto* right = window.find<CButtonUI>(L"right");
    uitest::mouse_at(window, QEvent::MouseMove, POINT{50, 50});
    EXPECT_TRUE(left->IsHot());
    uitest::mouse_at(window, QEvent::MouseMove, POINT{150, 50});
    EXPECT_FALSE(left->IsHot());
    EXPECT_TRUE(right->IsHot());
    // sendEvent delivers synchronously, so the event can live on the stack and the hot state can
    // be checked on the next line.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.GetWidget(), &leave);
    EXPECT_FALSE(right->IsHot());
    EXPECT_EQ(clicks(window), 0);
}

namespace {

// Asks for half its given width as height, the way text that wraps does.
class HalfWidthTall : public CControlUI {
public:
    SIZE EstimateSize(SIZE available) override { return SIZE{0, available.cx / 2}; }
};

}  // namespace

// The right inset of 40 leaves a width of 160, so the row asks for 160 / 2 = 80 and "rest" gets
// the remaining 20. Had the row been measured with the window's full 200, it would have taken all
// 100 pixels of height.
TEST_F(ClickTest, AutoHeightRowTakesTheHeightItEstimatesFromItsWidth) {
    SkinWindow window(
        L"<Window size=\"200,100\"><VerticalLayout name=\"column\" inset=\"0,0,40,0\">"
        L"<Control name=\"rest\"/></VerticalLayout></Window>");
    window.open();
    auto* row = new HalfWidthTall;
    window.find<CContainerUI>(L"column")->AddAt(row, 0);
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(row->GetPos(), (RECT{0, 0, 160, 80}));
    EXPECT_EQ(window.find<CControlUI>(L"rest")->GetPos(), (RECT{0, 80, 160, 100}));
}

TEST(ContainerTest, AChildIsHeldOnceWhateverItsParentIsSetToAndCanBeAddedAgainOnceTakenOut) {
    CVerticalLayoutUI column;
    CVerticalLayoutUI other;
    // The controls move between two containers, so neither may delete them: Remove and RemoveAll
    // have to leave them alive to be added again.
    column.SetAutoDestroy(false);
    other.SetAutoDestroy(false);
    auto* first = new CControlUI;
    auto* child = new CControlUI;
    ASSERT_TRUE(column.Add(first));
    ASSERT_TRUE(column.AddAt(child, 0));
    // A plug-in may point a child's parent anywhere; the container still knows it holds it.
    for (CControlUI* parent : {static_cast<CControlUI*>(nullptr), static_cast<CControlUI*>(&other), first}) {
        // Points the parent in turn at nothing, at another container and at a sibling. Both ways
        // of adding must still refuse the child, so the check cannot rest on the parent pointer.
        child->SetManager(nullptr, parent);
        EXPECT_FALSE(column.AddAt(child, 1));
        EXPECT_FALSE(column.Add(child));
    }
    EXPECT_EQ(column.GetCount(), 2);
    ASSERT_TRUE(column.Remove(child));
    EXPECT_TRUE(column.AddAt(child, 1)) << "taken out, it can come back";
    EXPECT_EQ(column.GetItemAt(1), child);
    // Held by two containers at once (a caller's fault), leaving one keeps it held by the other.
    ASSERT_TRUE(other.Add(child));
    ASSERT_TRUE(other.Remove(child));
    // "other" has let the child go, but "column" never did, so a second entry there is still
    // refused until RemoveAll empties it.
    EXPECT_FALSE(column.Add(child));
    column.RemoveAll();
    EXPECT_TRUE(other.Add(child)) << "given back by RemoveAll";
    EXPECT_TRUE(other.Add(first));
    EXPECT_EQ(other.GetCount(), 2);
}

TEST(ContainerTest, EveryLifeTokenOfAControlLastsUntilItIsDeletedAndNoLonger) {
    // Asked of a container and of a child, first before and then after the other asks.
    auto* column = new CVerticalLayoutUI;
    auto* child = new CControlUI;
    // Held weakly, since a shared pointer kept here would itself stop the token from expiring.
    const std::weak_ptr<void> early = child->GetLifeToken();
    ASSERT_TRUE(column->Add(child));
    const std::weak_ptr<void> own = column->GetLifeToken();
    const std::weak_ptr<void> later = child->GetLifeToken();
    for (const std::weak_ptr<void>* token : {&early, &own, &later}) EXPECT_FALSE(token->expired());
    // Two weak pointers share one owner when neither orders before the other. The next line
    // expects the opposite for the container's token and the child's.
    EXPECT_FALSE(early.owner_before(later) || later.owner_before(early)) << "one token per control";
    EXPECT_TRUE(own.owner_before(early) || early.owner_before(own));
    // The column still has its default auto destroy, so deleting it deletes the child as well and
    // all three tokens expire.
    delete column;
    for (const std::weak_ptr<void>* token : {&early, &own, &later}) EXPECT_TRUE(token->expired());
}

namespace {

// Counts its joining a window, and sees its container's children as they are then.
class JoinCounter : public CControlUI {
public:
    void DoInit() override { siblings = m_pParent ? static_cast<CContainerUI*>(m_pParent)->GetCount() : -1; }
    // -2 means DoInit never ran and -1 that it ran without a parent; otherwise this is the number
    // of children the parent held at that moment.
    int siblings = -2;
};

// A container adding runs of rows of its own, as a long view does.
class RunColumn : public CVerticalLayoutUI {
public:
    using CContainerUI::AddRunAt;
};

}  // namespace

TEST_F(ClickTest, ARunOfRowsGoesInAtItsPlaceInOneStepOrNotAtAll) {
    SkinWindow window(L"<Window size=\"200,100\"><VerticalLayout name=\"root\"/></Window>");
    window.open();
    auto* column = new RunColumn;
    auto* a = new CControlUI;
    auto* b = new CControlUI;
    a->SetFixedHeight(10);
    b->SetFixedHeight(10);
    column->Add(a);
    column->Add(b);
    ASSERT_TRUE(window.find<CContainerUI>(L"root")->Add(column));
    auto* x = new JoinCounter;
    auto* y = new JoinCounter;
    x->SetFixedHeight(20);
    y->SetFixedHeight(30);
    // Refused runs change nothing: a child already held, a control given twice, a null, a bad index.
    const struct {
        const char* what;
        std::vector<CControlUI*> run;
        int index;
    } refused[] = {{"a child of the column", {x, b}, 0}, {"given twice", {x, y, x}, 1},
                   {"a null", {x, nullptr}, 1},       {"past the end", {x, y}, 3},
                   {"before the start", {x, y}, -1}};
    // With two children held, 0 to 2 are the valid places, so 3 and -1 are refused. Every run
    // starts with x, which shows that a fault further along also keeps the good rows before it
    // out.
    for (const auto& c : refused) {
        EXPECT_FALSE(column->AddRunAt(c.run, c.index)) << c.what;
        EXPECT_EQ(column->GetChildren(), (std::vector<CControlUI*>{a, b})) << c.what;
    }
    EXPECT_EQ(x->siblings, -2) << "not joined by a refused run";
    ASSERT_TRUE(column->AddRunAt({x, y}, 1));
    EXPECT_EQ(column->GetChildren(), (std::vector<CControlUI*>{a, x, y, b}));
    // The four are a, x, y and b. Rows inserted and joined one at a time would have let x see only
    // three.
    EXPECT_EQ(x->siblings, 4) << "joined once the whole run was in";
    EXPECT_EQ(y->GetParent(), column);
    EXPECT_FALSE(column->Add(y)) << "held like any child";
    window.GetPaintManager().UpdateLayout();
    // a takes 0 to 10, x 10 to 30, y 30 to 60 and b 60 to 70. An empty run, tried below, succeeds
    // and adds nothing.
    EXPECT_EQ(y->GetPos(), (RECT{0, 30, 200, 60}));
    EXPECT_EQ(b->GetPos(), (RECT{0, 60, 200, 70}));
    EXPECT_TRUE(column->AddRunAt({}, 0));
    EXPECT_EQ(column->GetCount(), 4);
}

// "wide" keeps its 100 pixels inside a parent of 60. At x 80 it is still within its own rectangle
// but outside the parent, so "beside" is painted there and "wide" gets no click. At x 0 the red
// border covers the button's blue.
TEST_F(ClickTest, AContainerClipsPaintAndClicksToItsInnerAreaAndDrawsItsBorderOnTop) {
    SkinWindow window(
        L"<Window size=\"200,100\"><HorizontalLayout>"
        L"<HorizontalLayout width=\"60\" bordersize=\"2\" bordercolor=\"#FFFF0000\">"
        L"<Button name=\"wide\" width=\"100\" bkcolor=\"#FF0000FF\"/></HorizontalLayout>"
        L"<Control name=\"beside\" bkcolor=\"#FF00FF00\"/></HorizontalLayout></Window>");
    window.open();
    window.ShowWindow();
    EXPECT_EQ(window.find<CControlUI>(L"wide")->GetPos(), (RECT{0, 0, 100, 100}));
    QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(30, 50), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(80, 50), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(0, 50), 0xFFFF0000u);

    uitest::click_at(window, POINT{80, 50});
    EXPECT_EQ(window.count(L"click", L"wide"), 0);
    uitest::click_at(window, POINT{30, 50});
    EXPECT_EQ(window.count(L"click", L"wide"), 1);
}

TEST_F(ClickTest, AScrolledContainerMovesItsContentWithTheWheel) {
    SkinWindow window(
        L"<Window size=\"200,100\"><VerticalLayout name=\"list\" vscrollbar=\"true\">"
        L"<Button name=\"a\" height=\"50\"/><Button name=\"b\" height=\"50\"/><Button name=\"c\" height=\"50\"/>"
        L"</VerticalLayout></Window>");
    window.open();
    auto* list = window.find<CContainerUI>(L"list");
    EXPECT_EQ(list->GetScrollRange().cy, 50);

    // The angle delta of -120 is one notch of a common wheel, turned towards the user; the pixel
    // delta before it stays empty. The notch scrolls the list by 20.
    QWheelEvent wheel(QPointF(100, 50), QPointF(100, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.GetWidget(), &wheel);
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(list->GetScrollPos().cy, 20);
    // The drawn bar takes its strip from the content.
    EXPECT_EQ(window.find<CControlUI>(L"a")->GetPos(), (RECT{0, -20, 190, 30}));

    // Three buttons of 50 make 150 in a view of 100, so the end is at offset 50 and "c" moves from
    // 100 to 50. Unscrolled, the click at y 75 would land on "b".
    list->EndDown();
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(window.find<CControlUI>(L"c")->GetPos(), (RECT{0, 50, 190, 100}));
    uitest::click_at(window, POINT{100, 75});
    EXPECT_EQ(window.count(L"click", L"c"), 1);
}

namespace {
class CountingLayout : public CVerticalLayoutUI {
public:
    // Each pass that places this container comes through here, so the counter shows whether a
    // layout reached it.
    void SetPos(RECT rc) override {
        ++layouts;
        CVerticalLayoutUI::SetPos(rc);
    }
    int layouts = 0;
};
}  // namespace

TEST_F(ClickTest, AChangeLaysOutOnlyTheContainerItHappenedIn) {
    SkinWindow window(L"<Window size=\"200,100\"><HorizontalLayout name=\"row\"/></Window>");
    window.open();
    auto* changed = new CountingLayout;
    auto* other = new CountingLayout;
    auto* child = new CControlUI;
    changed->Add(child);
    window.find<CContainerUI>(L"row")->Add(changed);
    window.find<CContainerUI>(L"row")->Add(other);
    // Settles the layout caused by adding the containers, so that the count taken next is a
    // baseline for the child's change alone.
    window.GetPaintManager().UpdateLayout();
    const int before = other->layouts;

    child->SetFixedHeight(30);
    window.GetPaintManager().UpdateLayout();
    // The two containers share the row's 200 pixels, hence the width of 100. Laying out the whole
    // row again would have placed "other" too and raised its count.
    EXPECT_EQ(child->GetPos(), (RECT{0, 0, 100, 30}));
    EXPECT_EQ(other->layouts, before);
}

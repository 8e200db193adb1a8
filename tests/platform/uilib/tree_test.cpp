/*
 * Checks the tree view: the order of its rows, moving, collapsing, title drawing and check boxes.
 * The tree keeps nodes of every depth in one flat list, a parent directly followed by its subtree,
 * and the tests rely on that when they work out row indexes. Helpers build a small three-level
 * enterprise whose node names spell out their place, so rows can be found and compared by name.
 * Clicks and pixel checks take their points from control positions, which is why the layout is
 * updated after rows are added, shown or hidden.
 */
#include <QImage>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

POINT centre(const RECT& rc) {
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// The node is allocated with new and belongs to the caller until a parent or tree accepts it. Its
// name doubles as its text, so the visible title identifies it too.
CTreeNodeUI* make_node(const std::wstring& name) {
    auto* node = new CTreeNodeUI;
    node->SetName(name.c_str());
    node->SetText(name.c_str());
    return node;
}

// An enterprise row with a department holding two members: "<name>", "<name>.d", "<name>.d.m1/2".
CTreeNodeUI* make_enterprise(const std::wstring& name) {
    // The whole subtree is joined before it enters a tree, so a single AddAt on the enterprise
    // places four rows.
    CTreeNodeUI* enterprise = make_node(name);
    CTreeNodeUI* department = make_node(name + L".d");
    EXPECT_TRUE(enterprise->AddChildNode(department));
    EXPECT_TRUE(department->AddChildNode(make_node(name + L".d.m1")));
    EXPECT_TRUE(department->AddChildNode(make_node(name + L".d.m2")));
    return enterprise;
}

// Opens `window` with enterprise "A" in its tree, every row of it shown; the tree.
CTreeViewUI* open_expanded_enterprise(SkinWindow& window) {
    window.open();
    window.ShowWindow();
    auto* tree = window.find<CTreeViewUI>(L"tree");
    tree->AddAt(make_enterprise(L"A"), 0);
    // Nodes start collapsed, so the enterprise and its department both have to be expanded before
    // the members show.
    tree->SetItemExpand(true);
    tree->SetItemExpand(true, window.find<CTreeNodeUI>(L"A.d"));
    return tree;
}

// Lists rows hidden under a collapsed node as well, because it walks the flat list and not what is
// visible.
std::vector<std::wstring> row_names(CListUI& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.GetCount(); ++i) {
        names.push_back(list.GetItemAt(i)->GetName().str());
    }
    return names;
}

const wchar_t* kTreeSkin =
    L"<Window size=\"200,400\"><TreeView name=\"tree\" itembkcolor=\"#FFFFFFFF\"/></Window>";

}  // namespace

using TreeTest = UiTest;

TEST_F(TreeTest, EnterpriseRowsGoInMasterFirstThenByJoinTimeWithTheirSubtreesBelowThem) {
    SkinWindow window(kTreeSkin);
    window.open();
    auto* tree = window.find<CTreeViewUI>(L"tree");
    ASSERT_NE(tree, nullptr);
    const std::wstring master = L"M";
    std::map<std::wstring, unsigned> joined;
    // The insertion rule of the directory: the master enterprise at 0; else before the first
    // non-master enterprise row that joined no earlier; else at the end. Rows are the flat list.
    auto insert_index = [&](const std::wstring& name) {
        if (name == master) {
            return 0;
        }
        for (int i = 0; i < tree->GetCount(); ++i) {
            auto* row = dynamic_cast<CTreeNodeUI*>(tree->GetItemAt(i));
            const std::wstring rowName = row->GetName().str();
            // Rows with a parent are skipped, so a returned index is the head of a subtree and an
            // insertion there cannot split one. With equal join times the newcomer goes before the
            // row already there.
            if (!row->GetParentNode() && rowName != master && joined[name] <= joined[rowName]) {
                return i;
            }
        }
        return tree->GetCount();
    };
    // B arrives in an empty tree and gets 0; A joined earlier and also gets 0; the master M gets
    // 0. For C, joined at 20, M and A (10) are passed over and B (30) at row 8 matches, so C goes
    // in at 8.
    const std::pair<const wchar_t*, unsigned> arrivals[] = {{L"B", 30}, {L"A", 10}, {L"M", 50}, {L"C", 20}};
    for (const auto& [name, time] : arrivals) {
        // The time must be stored before the index is computed: the map would otherwise yield 0
        // for the new name and put it ahead of the other non-master enterprises.
        joined[name] = time;
        const int index = insert_index(name);
        EXPECT_EQ(tree->AddAt(make_enterprise(name), index), index) << name;
    }
    const std::vector<std::wstring> expected = {
        L"M", L"M.d", L"M.d.m1", L"M.d.m2", L"A", L"A.d", L"A.d.m1", L"A.d.m2",
        L"C", L"C.d", L"C.d.m1", L"C.d.m2", L"B", L"B.d", L"B.d.m1", L"B.d.m2",
    };
    EXPECT_EQ(row_names(*tree), expected);
    // A refused node stays the caller's (and takes its never-placed children with it).
    std::unique_ptr<CTreeNodeUI> stray(make_enterprise(L"X"));
    EXPECT_EQ(tree->AddAt(stray.get(), 99), -1) << "no such row index";
    EXPECT_EQ(stray->GetTreeView(), nullptr);
    auto* department = window.find<CTreeNodeUI>(L"A.d");
    EXPECT_EQ(department->GetParentNode(), window.find<CTreeNodeUI>(L"A"));
    EXPECT_EQ(department->GetTreeLevel(), 1);
    // The indent is 16 per level: the department at level 1 gets 16, its member one level deeper
    // 32.
    EXPECT_EQ(department->GetDottedLine()->GetFixedWidth(), 16);
    EXPECT_EQ(window.find<CTreeNodeUI>(L"A.d.m2")->GetDottedLine()->GetFixedWidth(), 32);

    // A child added later lands among its siblings' rows; removing a node removes its subtree.
    EXPECT_TRUE(department->AddAt(make_node(L"A.d.m0"), 0));
    // M's subtree fills rows 0 to 3, A is at 4 and A.d at 5, so the department's first child lands
    // at 6.
    EXPECT_EQ(tree->GetItemIndex(window.find<CControlUI>(L"A.d.m0")), 6);
    EXPECT_TRUE(tree->Remove(department));
    // Sixteen rows plus the added member make 17; the department and its three members take 4
    // away. C then follows directly after A, at row 5.
    EXPECT_EQ(tree->GetCount(), 13);
    EXPECT_EQ(window.find<CTreeNodeUI>(L"A")->GetCountChild(), 0);
    EXPECT_EQ(tree->GetItemAt(5)->GetName(), L"C");
}

// Only a top-level node without children moves, and only to a place between two subtrees.
TEST_F(TreeTest, AMovedRowIsATopLevelLeafThatLandsBetweenSubtrees) {
    SkinWindow window(kTreeSkin);
    window.open();
    window.ShowWindow();
    auto* tree = window.find<CTreeViewUI>(L"tree");
    tree->AddAt(make_enterprise(L"A"), 0);
    for (const wchar_t* name : {L"x", L"y", L"z"}) tree->AddAt(make_node(name), tree->GetCount());
    auto* z = window.find<CTreeNodeUI>(L"z");
    ASSERT_TRUE(tree->SetItemIndex(z, 0));
    EXPECT_EQ(row_names(*tree), (std::vector<std::wstring>{L"z", L"A", L"A.d", L"A.d.m1", L"A.d.m2", L"x", L"y"}));
    EXPECT_FALSE(tree->SetItemIndex(window.find<CTreeNodeUI>(L"A"), 6)) << "a node with children";
    EXPECT_FALSE(tree->SetItemIndex(window.find<CTreeNodeUI>(L"A.d.m1"), 0)) << "a child node";
    EXPECT_FALSE(tree->SetItemIndex(window.find<CTreeNodeUI>(L"x"), 2)) << "up into A's subtree";
    // The index is the row's place after the move. With z taken out, A's subtree fills 0 to 3, so
    // 3 would put z before A.d.m2, while 4 is the first place behind the subtree.
    EXPECT_FALSE(tree->SetItemIndex(z, 3)) << "down into A's subtree";
    ASSERT_TRUE(tree->SetItemIndex(z, 4));
    EXPECT_EQ(row_names(*tree), (std::vector<std::wstring>{L"A", L"A.d", L"A.d.m1", L"A.d.m2", L"z", L"x", L"y"}));
    ASSERT_TRUE(tree->SetItemIndex(window.find<CTreeNodeUI>(L"y"), 0));
    EXPECT_EQ(row_names(*tree), (std::vector<std::wstring>{L"y", L"A", L"A.d", L"A.d.m1", L"A.d.m2", L"z", L"x"}));
}

TEST_F(TreeTest, CollapsingANodeHidesItsRowsFromPaintAndClicks) {
    SkinWindow window(kTreeSkin);
    window.open();
    window.ShowWindow();
    auto* tree = window.find<CTreeViewUI>(L"tree");
    tree->AddAt(make_enterprise(L"A"), 0);
    // Index 4 is just behind the four rows of A's subtree.
    tree->AddAt(make_enterprise(L"B"), 4);
    auto* a = window.find<CTreeNodeUI>(L"A");
    EXPECT_FALSE(window.find<CControlUI>(L"A.d")->IsVisible()) << "nodes start collapsed";
    tree->SetItemExpand(true);
    tree->SetItemExpand(true, window.find<CTreeNodeUI>(L"A.d"));
    window.GetPaintManager().UpdateLayout();
    auto* member = window.find<CControlUI>(L"A.d.m2");
    ASSERT_TRUE(member->IsVisible());
    const RECT memberRow = member->GetPos();
    // A, A.d and A.d.m1 lie above this row, so it starts three row heights down.
    EXPECT_EQ(memberRow.top, 3 * kListRowHeight);
    window.find<CControlUI>(L"A.d.m2")->SetBkColor(0xFFFF0000);
    EXPECT_EQ(uitest::grab(window).pixel(185, centre(memberRow).y), 0xFFFF0000u);

    // The folder button collapses A: its three rows go, B moves up under A.
    uitest::click_at(window, centre(a->GetFolderButton()->GetPos()));
    EXPECT_FALSE(a->IsExpanded());
    EXPECT_EQ(window.count(L"itemcollapse", L"A"), 1);
    EXPECT_FALSE(member->IsVisible());
    // The row positions have to be laid out again before B's new place can be read.
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(window.find<CControlUI>(L"B")->GetPos().top, kListRowHeight);
    EXPECT_NE(uitest::grab(window).pixel(185, centre(memberRow).y), 0xFFFF0000u);
    // With A and B both collapsed only two rows remain, so the old place of the fourth row is
    // below them, and a click there must reach neither a hidden row nor one of B's.
    uitest::click_at(window, POINT{150, centre(memberRow).y});
    EXPECT_EQ(window.count(L"itemclick", L"A.d.m2"), 0);
    EXPECT_EQ(window.count(L"itemclick", L"B.d.m2"), 0) << "B is collapsed: the point is empty";
    uitest::click_at(window, POINT{150, kListRowHeight + 5});
    EXPECT_EQ(window.count(L"itemclick", L"B"), 1);
    uitest::press_key(window, Qt::Key_Up);
    // A is row 0 and B row 4 of the flat list; the selection must skip the three hidden rows
    // between them instead of stepping to 3.
    EXPECT_EQ(tree->GetCurSel(), 0) << "Up goes to A over its hidden rows";
    uitest::press_key(window, Qt::Key_Down);
    EXPECT_EQ(tree->GetItemAt(tree->GetCurSel())->GetName(), L"B");

    // Expanding again shows the subtree as it was left (A.d stayed expanded).
    tree->SetItemExpand(true, a);
    // The first came from the expansion of the whole tree at the start, the second from this call.
    EXPECT_EQ(window.count(L"itemexpand", L"A"), 2);
    EXPECT_TRUE(member->IsVisible());
}

// A node's title, drawn by its item button, starts just right of its folder arrow and check box,
// on the left as they are, not centred in the row; so do its child rows' titles.
TEST_F(TreeTest, ANodesTitleStartsBesideItsArrow) {
    SkinWindow window(kTreeSkin);
    CTreeViewUI* tree = open_expanded_enterprise(window);
    window.GetPaintManager().UpdateLayout();
    const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    // Control positions are in logical units while the grabbed image is in device pixels, so
    // coordinates are multiplied by this ratio before pixels are read.
    const double ratio = image.devicePixelRatio();
    for (const wchar_t* name : {L"A", L"A.d"}) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        auto* node = window.find<CTreeNodeUI>(name);
        const RECT before = node->GetCheckBox()->GetPos();
        const RECT title = node->GetItemButton()->GetPos();
        int first_ink = -1;
        // Scans column by column from the left and stops at the first column with a dark pixel,
        // which is the left edge of the title's text. It stays -1 when nothing dark is found.
        for (int x = static_cast<int>(title.left * ratio); x < static_cast<int>(title.right * ratio) && first_ink < 0; ++x)
            for (int y = static_cast<int>(title.top * ratio); y < static_cast<int>(title.bottom * ratio); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    first_ink = x;
                    break;
                }
        ASSERT_GE(first_ink, 0) << "the title is drawn";
        EXPECT_GE(first_ink, static_cast<int>(before.right * ratio));
        // The allowed gap is 8 logical units, which is 16 image pixels at a ratio of 2.
        EXPECT_LE(first_ink - before.right * ratio, 8 * ratio) << "the title starts beside its arrow and box";
    }
    EXPECT_NE(tree, nullptr);
}

// Each tick a click sends from the boxes of a node and its subtree leads to the node whose box
// sent it, without a walk up the row's parts; no other control is taken for a node's box.
TEST_F(TreeTest, ANodesCheckBoxLeadsToItsNode) {
    SkinWindow window(kTreeSkin);
    auto* tree = open_expanded_enterprise(window);
    auto* department = window.find<CTreeNodeUI>(L"A.d");
    window.GetPaintManager().UpdateLayout();
    // The expansions' folder buttons sent theirs.
    window.messages.clear();
    uitest::click_at(window, centre(department->GetCheckBox()->GetPos()));
    std::vector<std::wstring> ticked;
    for (const TNotifyUI& msg : window.messages) {
        if (msg.sType.str() != L"selectchanged") continue;
        CTreeNodeUI* node = CTreeNodeUI::OfCheckBox(msg.pSender);
        ASSERT_NE(node, nullptr) << "a box's tick";
        EXPECT_EQ(node->GetCheckBox(), msg.pSender);
        ticked.push_back(node->GetName().str());
    }
    // Sorting leaves the order of the notifications open, but the comparison still demands exactly
    // one per node. A is among them because its only child became ticked.
    std::sort(ticked.begin(), ticked.end());
    EXPECT_EQ(ticked, (std::vector<std::wstring>{L"A", L"A.d", L"A.d.m1", L"A.d.m2"}));
    // The row's other parts, the node itself, the tree and a null pointer must all give null.
    for (CControlUI* other : {static_cast<CControlUI*>(department->GetFolderButton()),
                              static_cast<CControlUI*>(department->GetItemButton()),
                              static_cast<CControlUI*>(department->GetTreeNodeHorizontal()),
                              static_cast<CControlUI*>(department), static_cast<CControlUI*>(tree),
                              static_cast<CControlUI*>(nullptr)})
        EXPECT_EQ(CTreeNodeUI::OfCheckBox(other), nullptr);
}

TEST_F(TreeTest, TickingANodeTicksItsSubtreeAndUntickingAChildShowsItsParentsPartial) {
    // Declared before the window so that it is destroyed after it, as the check box refers to
    // these images by name.
    SolidImages images;
    SkinWindow window(kTreeSkin);
    open_expanded_enterprise(window);
    auto* a = window.find<CTreeNodeUI>(L"A");
    auto* department = window.find<CTreeNodeUI>(L"A.d");
    // The two states get different plain colours, so one pixel in the middle of the box tells
    // which is drawn.
    a->GetCheckBox()->SetAttribute(L"partialimage", images.name(0xFF00FFFF).c_str());
    a->GetCheckBox()->SetAttribute(L"selectedimage", images.name(0xFFFF00FF).c_str());
    window.GetPaintManager().UpdateLayout();
    const POINT box = centre(a->GetCheckBox()->GetPos());

    uitest::click_at(window, box);
    for (const wchar_t* name : {L"A", L"A.d", L"A.d.m1", L"A.d.m2"}) {
        EXPECT_TRUE(window.find<CTreeNodeUI>(name)->GetCheck()) << name;
    }
    EXPECT_EQ(uitest::grab(window).pixel(box.x, box.y), 0xFFFF00FFu);

    auto* m2 = window.find<CTreeNodeUI>(L"A.d.m2");
    uitest::click_at(window, centre(m2->GetCheckBox()->GetPos()));
    EXPECT_FALSE(m2->GetCheck());
    // A.d.m1 is still ticked, so the department is only partly ticked, and that state has to
    // travel on up to A.
    EXPECT_TRUE(department->GetCheckBox()->IsPartial());
    EXPECT_TRUE(a->GetCheckBox()->IsPartial());
    EXPECT_EQ(uitest::grab(window).pixel(box.x, box.y), 0xFF00FFFFu);
    EXPECT_FALSE(department->IsAllChildChecked());

    // This change is made in code and not by a click, yet it must update the parents too: with no
    // member left ticked, both go from partial to plainly unticked.
    window.find<CTreeNodeUI>(L"A.d.m1")->SetCheck(false);
    EXPECT_FALSE(department->GetCheck());
    EXPECT_FALSE(department->GetCheckBox()->IsPartial());
    EXPECT_FALSE(a->GetCheck());
    EXPECT_FALSE(a->GetCheckBox()->IsPartial());
}

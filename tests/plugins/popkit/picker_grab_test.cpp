// Grabs of the picker (source options with the chosen one in blue, an enterprise tree with a
// department open, ticked rows, the chosen list) and of the forbidden-members list at the scale
// of this run (grab_checks::scale(), 1 or 2, set through QT_SCALE_FACTOR before the application
// object exists). The PNGs are kept in the build tree for a look.
#include <QFontMetrics>
#include <cstdlib>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "picker_fixture.h"
#include "interface/ipemo_op.h"
#include "popkit/choose_rows.h"
#include "popkit/dlg_info_card_impl.h"
#include "popkit/dlg_choose_user.h"
#include "popkit/dlg_choose_wrapper.h"
#include "popkit/enterprise_selector_dlg.h"
#include "popkit/auth/auth_msg_panel.h"
#include "popkit/auth/auth_rows.h"
#include "popkit/group_forbid_list.h"
#include "interface/container_impl.h"
#include "test_notice.h"
#include "popkit/dlg_info_group.h"
#include "popkit/listitem_group_member.h"
#include "popkit/panel_group_member.h"
#include <uilib/menu.h>
#include "interface/event_ids.h"
#include "popkit/plugin_services.h"
#include "popkit/window_head_edit.h"
#include <functional>
#include <uilib/tree_view.h>
#include "interface/pub/message_record_results.h"
#include "interface/pub/search_results.h"
#include "popkit/search/panel_search_result_main_impl.h"
#include "test_folders.h"

namespace {

// Qt's offscreen screen is 800 x 600 device pixels, too small for the picker at 200 %: one of
// 1600 x 1200 is named in a configuration file of the offscreen platform. The file is in the
// source tree: a file each process wrote afresh was read half-written by the one started beside it.
const bool scaled = setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + OFFSCREEN_SCREEN).c_str(), 1) == 0 &&
                    setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0;
// Keeps the pictures of the two scales apart: a run at 1 writes popkit_picker_1x.png and one at 2
// writes popkit_picker_2x.png.
const std::string kSuffix = grab_checks::scale() == 2 ? "2x" : "1x";

using grab_checks::ink;
using popkit_test::all_sources_picker;
using popkit_test::PickerTest;
constexpr uint32_t kDemoEntId = popkit_test::kDemoEnt, kOwnEntId = popkit_test::kOwnEnt;

// Adds nothing to the fixture; it gives these tests a suite name of their own while they share its
// one-time setup.
class PickerGrab : public PickerTest {};

// Pixels of `rc` whose blue stands well above their red: a chosen tab's caption.
int blue_pixels(const QImage& image, const UiLib::RECT& rc) {
    // Control positions are layout units and the image is in device pixels, so each edge is
    // multiplied by the scale: a range of 10 to 20 covers pixels 20 to 39 at scale 2. White, grey
    // and black have equal channels and are not counted; a pixel with blue 200 and red 100 is. The
    // area grows with the square of the scale, so the callers' thresholds do too.
    int count = 0;
    for (int y = rc.top * grab_checks::scale(); y < rc.bottom * grab_checks::scale(); ++y)
        for (int x = rc.left * grab_checks::scale(); x < rc.right * grab_checks::scale(); ++x)
            count += qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 80;
    return count;
}

// Opens an enterprise tree, ticks one person beside a fixed one and then measures the grab: text,
// tick, chosen rows and tab colours.
TEST_F(PickerGrab, TheTreeTheTicksAndTheChosenListAreDrawn) {
    // If setting the environment had failed, the window could be drawn at another scale than the
    // pixel arithmetic assumes.
    ASSERT_TRUE(scaled);
    // 10003 is in the chosen list from the start. Together with the person ticked below it makes
    // up the two rows expected there.
    qel::kx::istr2str_map* fixed = new_map({{L"10003", L"李娜"}});
    all_sources_picker picker;
    picker.set_options(15, 1, 0, nullptr, fixed, nullptr, nullptr, true, false);
    // Gives back the test's own reference before the picker opens; the fixed person still appears
    // in the chosen list.
    fixed->release();
    open(picker);
    auto* source = control<UiLib::COptionUI>(L"opt_ent");
    // Both tabs are shown, so that a chosen one and an unchosen one can be compared in the same
    // grab.
    source->SetVisible(true);
    source->Selected(true);
    control<UiLib::COptionUI>(L"opt_tribe")->SetVisible(true);
    // Selecting the option must have turned the source pages to the enterprise page, or the tree
    // sought below would not be laid out.
    ASSERT_EQ(control<UiLib::CTabLayoutUI>(L"tab_source")->GetCurSel(), 1);
    // The tree's rows in view have their controls once laid out.
    window->manager().UpdateLayout();
    qel::popkit::choose_dep_item* a = nullptr;
    auto* pages = control<UiLib::CTabLayoutUI>(L"ent_tab_tree");
    // Only the tree on the current page counts, as the others are not visible in the grab.
    auto* tree = dynamic_cast<UiLib::CTreeViewUI*>(pages->GetItemAt(pages->GetCurSel()));
    ASSERT_NE(tree, nullptr);
    for (int i = 0; i < tree->GetCount() && !a; ++i) {
        auto* row = dynamic_cast<qel::popkit::choose_dep_item*>(tree->GetItemAt(i));
        if (row && row->depart_id() == L"1") a = row;
    }
    ASSERT_NE(a, nullptr) << "the demo enterprise's first department";
    // The department's people get controls only after it is open and laid out, so rows_of has to
    // wait for the next layout.
    tree->SetItemExpand(true, a);
    window->manager().UpdateLayout();
    // Ticks whichever row of 10002 comes first, perhaps one in another tree. The tick is measured
    // further down on the row in `tree`, so it must show there too.
    tick(rows_of(L"10002").front(), true);
    window->manager().UpdateLayout();
    const QImage image = uitest::grab(*window);
    uitest::grab_png(*window, test_folders::binary("/popkit_picker_") + kSuffix + ".png");
    // Boxes drawn for missing characters would leave ink as well, so the font is asked for the
    // glyphs separately.
    EXPECT_TRUE(grab_checks::has_glyphs(QString::fromStdWString(a->GetText().GetData())));
    EXPECT_GT(ink(image, a->GetItemButton()->GetPos(), grab_checks::scale()), 20) << "the department's name";
    qel::popkit::CTreeNodeExUI* ticked = nullptr;
    for (auto* row : rows_of(L"10002"))
        if (row->GetTreeView() == tree) ticked = row;
    ASSERT_NE(ticked, nullptr);
    const UiLib::RECT box = ticked->GetCheckBox()->GetPos();
    EXPECT_GT(ink(image, box, grab_checks::scale()), 10) << "the tick";
    // A picture merely enlarged from 1x consists of 2 by 2 blocks and changes only at even pixels.
    // Colour steps at odd pixels therefore show a picture made for 2x; at scale 1 there is nothing
    // to tell apart.
    if (grab_checks::scale() == 2) {
        EXPECT_GT(grab_checks::odd_steps(image, box, grab_checks::scale()), 0) << "the tick's own 2x picture";
    }
    auto* list = control<UiLib::CListUI>(L"choose_list_user");
    // The fixed 10003 and the ticked 10002, one row each.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_GT(ink(image, list->GetItemAt(0)->GetPos(), grab_checks::scale()), 20) << "the fixed user's chosen row";
    EXPECT_GT(ink(image, control<UiLib::CControlUI>(L"lbl_count")->GetPos(), grab_checks::scale()), 10);
    // 20 pixels at scale 1 and 80 at scale 2, as the same caption covers four times the pixels.
    EXPECT_GT(blue_pixels(image, source->GetPos()), 20 * grab_checks::scale() * grab_checks::scale()) << "the chosen source tab";
    EXPECT_EQ(blue_pixels(image, control<UiLib::CControlUI>(L"opt_tribe")->GetPos()), 0) << "another source";
}

TEST_F(PickerGrab, TheEnterpriseSelectorListsChineseNames) {
    ASSERT_TRUE(scaled);
    QImage image;
    std::vector<UiLib::RECT> rows;
    // Posted before run, which does not return until the dialog closes; the closure is carried out
    // inside the dialog's own loop. The locals it captures by reference live on, as run ends
    // first.
    UiLib::Dispatcher::Post([&] {
        auto* shown = popkit_test::open_window<qel::popkit::EnterpriseSelectorDlg>(L"EnterpriseSelectorDlg");
        ASSERT_NE(shown, nullptr);
        shown->GetPaintManager().UpdateLayout();
        auto* list = dynamic_cast<UiLib::CListUI*>(shown->GetPaintManager().FindControl(L"list_enterprise"));
        // The positions are copied out because the controls disappear with the dialog; the checks
        // are made after it has closed.
        for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetItemAt(i)->GetPos());
        image = uitest::grab(*shown);
        uitest::grab_png(*shown, test_folders::binary("/popkit_enter_selector_") + kSuffix + ".png");
        // Ends the modal loop, and its 0 is the value run is expected to return.
        shown->Close(0);
    });
    qel::popkit::EnterpriseSelectorDlg dialog;
    EXPECT_EQ(dialog.run(nullptr, {kDemoEntId, kOwnEntId}, 0), 0u);
    // Without this check an empty list would let the loop below pass with nothing measured.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("示例科技有限公司示例贸易有限公司")));
    for (const UiLib::RECT& row : rows) EXPECT_GT(ink(image, row, grab_checks::scale()), 50);
}

TEST_F(PickerGrab, ThePickerWindowShowsItsLimitTip) {
    ASSERT_TRUE(scaled);
    auto picker = std::make_shared<qel::popkit::dlg_choose_user>();
    picker->set_options(1 | 2 | 8, 1, 1, nullptr, nullptr, nullptr, nullptr, true, false);
    QImage image;
    UiLib::RECT tip{};
    UiLib::Dispatcher::Post([&] {
        auto* shown = popkit_test::open_window<qel::popkit::dlg_choose_wrapper>(L"dlg_choose_wrapper");
        ASSERT_NE(shown, nullptr);
        // Nothing below closes the window, so this guard ends the modal loop on success as well as
        // on failure, and run's expected 0 comes from it.
        popkit_test::close_when_left net(shown->GetHWND());
        UiLib::CPaintManagerUI& manager = shown->UiLib::WindowImplBase::GetPaintManager();
        manager.UpdateLayout();
        // Two different people are ticked, the second to go past the limit and bring up the tip.
        for (const wchar_t* user : {L"10002", L"10006"}) {
            // The dialog is a window of its own, so its root is passed; by default rows_of would
            // search the fixture's window, which is not open here.
            const auto rows = rows_of(user, 1, manager.GetRoot());
            ASSERT_FALSE(rows.empty());
            tick(rows.front(), true);
        }
        manager.UpdateLayout();
        // Read after the layout that follows the ticks, so that the position belongs to the tip as
        // it is drawn in the grab.
        tip = manager.FindControl(L"lbl_max_tip")->GetPos();
        image = uitest::grab(*shown);
        uitest::grab_png(*shown, test_folders::binary("/popkit_choose_window_") + kSuffix + ".png");
    });
    qel::popkit::dlg_choose_wrapper dialog;
    qel::kx::istr2str_map* result = new_map();
    // The map stays the test's: it is released only after run has returned, because the dialog may
    // fill it until then.
    dialog.set_result(result);
    dialog.set_picker(picker);
    EXPECT_EQ(dialog.run(nullptr), 0);
    result->release();
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("最多只能选择人")));
    EXPECT_GT(ink(image, tip, grab_checks::scale()), 50) << "the limit tip";
}

// Runs the same header checks on a user card and a group card, driven by a table.
TEST_F(PickerGrab, TheCardsShowTheirHeader) {
    ASSERT_TRUE(scaled);
    qel::popkit::dlg_info_card_impl cards;
    // The group card takes its data from the tribe manager, so the group is cached before it is
    // opened. The person 10003 is already known from the seeded enterprise.
    cache_group(90031, {10002, 10003}, true);
    global_data().tribe_mgr->find_tribe(90031)->tribe_synopsis->assign(L"项目讨论");
    const struct {
        const wchar_t* kind;
        std::function<bool()> open;
        const wchar_t* name;
        const wchar_t* chosen_tab;
        // Null for the user card, for which no second tab is compared.
        const wchar_t* other_tab;
    } cases[] = {
        {L"dlg_info_single", [&] { return cards.show_user_card(L"10003", 0); }, L"李娜", L"user_info_per",
         nullptr},
        {L"dlg_info_group", [&] { return cards.show_group_card(L"90031", 0); }, L"测试群", L"opt_group_info",
         L"opt_member"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.open());
        // Lets work posted while opening run first, so the window is complete when it is looked up
        // by its class name.
        ASSERT_TRUE(uitest::pump_posted());
        auto* card = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(c.kind)));
        ASSERT_NE(card, nullptr);
        UiLib::CPaintManagerUI& manager = card->GetPaintManager();
        manager.UpdateLayout();
        const QImage image = uitest::grab(*card);
        const std::string name = QString::fromWCharArray(c.kind).toStdString();
        uitest::grab_png(*card, test_folders::binary("/popkit_") + name + "_" + kSuffix + ".png");
        EXPECT_EQ(manager.FindControl(L"user_info_name")->GetText(), c.name);
        EXPECT_TRUE(grab_checks::has_glyphs(QString::fromWCharArray(c.name)));
        EXPECT_GT(ink(image, manager.FindControl(L"user_info_name")->GetPos(), grab_checks::scale()), 30) << name;
        EXPECT_GT(ink(image, manager.FindControl(L"btn_head")->GetPos(), grab_checks::scale()), 30) << "the face";
        const UiLib::RECT chosen = manager.FindControl(c.chosen_tab)->GetPos();
        // The chosen tab must be clearly blue, while the other one may not have a single blue
        // pixel.
        EXPECT_GT(blue_pixels(image, chosen), 20 * grab_checks::scale() * grab_checks::scale()) << "the chosen tab of " << name;
        if (c.other_tab) {
            EXPECT_EQ(blue_pixels(image, manager.FindControl(c.other_tab)->GetPos()), 0) << name;
        }
        // Closed before the next case opens its own card.
        card->SendMessage(UiLib::WM_CLOSE);
    }
    // The tribe manager is shared by the whole process; a group left in it would be visible to
    // later tests.
    global_data().tribe_mgr->remove_tribe(90031);
}

// The user card's round face stands on the header without a square frame, and the person's
// fields left empty say so in grey instead of showing a bare label.
TEST_F(PickerGrab, TheUserCardShowsAFramelessFaceAndMarksEmptyFields) {
    ASSERT_TRUE(scaled);
    qel::popkit::dlg_info_card_impl cards;
    ASSERT_TRUE(cards.show_user_card(L"10003", 0));
    ASSERT_TRUE(uitest::pump_posted());
    auto* card =
        dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_info_single")));
    ASSERT_NE(card, nullptr);
    UiLib::CPaintManagerUI& manager = card->GetPaintManager();
    manager.UpdateLayout();
    const QImage image = uitest::grab(*card).convertToFormat(QImage::Format_ARGB32);
    uitest::grab_png(*card, test_folders::binary("/popkit_user_card_fields_") + kSuffix + ".png");
    const UiLib::RECT face = manager.FindControl(L"btn_head")->GetPos();
    // One pixel of the header, 4 units left of the face and 10 below its top, serves as the
    // background colour. The corners are compared with it exactly, so the header must have one
    // flat colour there.
    const QRgb header = image.pixel((face.left - 4) * grab_checks::scale(), (face.top + 10) * grab_checks::scale());
    // Counts deviating pixels in a 3 by 3 unit square at each corner of the face: 36 pixels at
    // scale 1 and 144 at scale 2. A round face does not reach these squares, a square frame would.
    // The right and bottom edges are exclusive, hence the 3 subtracted there.
    int framed = 0;
    for (const auto& [x, y] : {std::pair{face.left, face.top}, std::pair{face.right - 3, face.top},
                               std::pair{face.left, face.bottom - 3}, std::pair{face.right - 3, face.bottom - 3}})
        for (int dy = 0; dy < 3 * grab_checks::scale(); ++dy)
            for (int dx = 0; dx < 3 * grab_checks::scale(); ++dx)
                framed += image.pixel(x * grab_checks::scale() + dx, y * grab_checks::scale() + dy) != header;
    EXPECT_EQ(framed, 0) << "the face's corners show the header";
    EXPECT_GT(ink(image, face, grab_checks::scale()), 30) << "the face";
    const QString unset = QStringLiteral("未填写");
    EXPECT_TRUE(grab_checks::has_glyphs(unset));
    // The fields are looked up below this page rather than in the whole window, so a control of
    // the same name elsewhere cannot be picked up.
    UiLib::CControlUI* person = manager.FindControl(L"tab_layout_person");
    ASSERT_NE(person, nullptr);
    // The seed gives 10003 a name only, so these three have no value to show.
    for (const wchar_t* name : {L"user_info_sign", L"user_info_mobile", L"user_info_homephone"}) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        UiLib::CControlUI* field = person->FindControl(name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QString::fromStdWString(field->GetText().GetData()), unset);
        EXPECT_GT(ink(image, field->GetPos(), grab_checks::scale()), 20 * grab_checks::scale() * grab_checks::scale()) << "its words are drawn";
        // Grey has equal channels and so a saturation near 0; text in a colour would push the
        // value up.
        EXPECT_LT(grab_checks::saturation(image, field->GetPos(), grab_checks::scale()), 0.05) << "in grey";
    }
    EXPECT_EQ(person->FindControl(L"user_info_nickname")->GetText(), L"李娜") << "a filled field shows its value";
    card->SendMessage(UiLib::WM_CLOSE);
    // Waits until the window is really gone, so that a later lookup by this class name cannot
    // return the old card.
    ASSERT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"dlg_info_single").empty(); }));
}

// The group card's information and edit pages and its member list (badges, Chinese names, the
// make-manager badge under the pointer, the member menu open).
TEST_F(PickerGrab, TheGroupPagesShowTheirDataBadgesAndMenu) {
    ASSERT_TRUE(scaled);
    constexpr uint32_t group_id = 90032;
    const uint32_t me = bridge_test::kUserId;
    // The signed-in user is put in as a member too and becomes the owner below, which brings up
    // the commands for managing the others.
    cache_group(group_id, {10002, 10003, 10004, me}, true);
    qel::glb::itribe_info* group = global_data().tribe_mgr->find_tribe(group_id);
    group->tribe_synopsis->assign(L"项目讨论");
    // The second value is the role: 2 for the owner, 1 for a manager and 0 for a plain member. The
    // ids must be those cached above, as find_member's result is used unchecked.
    const std::tuple<uint32_t, int32_t, const wchar_t*> members[] = {
        {10002, 0, L"王芳"}, {10003, 1, L"李娜"}, {10004, 0, L"刘洋"}, {me, 2, L"测试用户"}};
    for (const auto& [user, role, name] : members) {
        group->find_member(user)->member_identity = role;
        group->find_member(user)->nick_name->assign(name);
    }
    qel::popkit::dlg_info_card_impl cards;
    ASSERT_TRUE(cards.show_group_card(std::to_wstring(group_id).c_str(), 0));
    ASSERT_TRUE(uitest::pump_posted());
    auto* card = dynamic_cast<qel::popkit::dlg_info_group*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_info_group")));
    ASSERT_NE(card, nullptr);
    UiLib::CPaintManagerUI& manager = card->UiLib::WindowImplBase::GetPaintManager();
    // Lays the window out first, so each grab shows the page just switched to. It saves a picture
    // and returns an image for measuring.
    const auto grab_as = [&](const std::string& name) {
        manager.UpdateLayout();
        uitest::grab_png(*card, test_folders::binary("/popkit_group_") + name + "_" + kSuffix + ".png");
        return uitest::grab(*card);
    };
    qel::popkit::card_page* info = card->page_in(L"layout_info_readonly");
    QImage image = grab_as("info");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("测试群项目讨论普通")));
    for (const wchar_t* part : {L"group_name", L"group_sign", L"lab_group_type"})
        EXPECT_GT(ink(image, info->GetRoot()->FindControl(part)->GetPos(), grab_checks::scale()), 20) << part;

    // 1 turns to the edit page, and the 0 further down turns back before the member page is
    // chosen.
    card->show_info_page(1);
    qel::popkit::card_page* modify = card->page_in(L"layout_info_modify");
    image = grab_as("modify");
    EXPECT_GT(ink(image, modify->GetRoot()->FindControl(L"edit_group_name")->GetPos(), grab_checks::scale()), 20);
    card->show_info_page(0);

    card->select_page(1);
    auto* page = dynamic_cast<qel::popkit::panel_group_member*>(card->page_in(L"layout_menber"));
    ASSERT_NE(page, nullptr);
    // Stands in for the service's answer. The page has been selected by then, so it hears the
    // event and fills its list from the cached group.
    qel::popkit::module_event_center().SendEvent(qel::kx::events::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, group_id, 0);
    ASSERT_EQ(page->list()->GetCount(), 4);
    card->UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
    // The owner is expected in row 0 and the manager in row 1, so row 2 is the first plain member.
    auto* plain = dynamic_cast<qel::popkit::listitem_group_member*>(page->list()->GetItemAt(2));
    UiLib::TEventUI enter{};
    enter.Type = UiLib::UIEVENT_MOUSEENTER;
    // A plain member's badge shows only under the pointer. The event is handed straight to the
    // row, so no real pointer has to be moved.
    plain->DoEvent(enter);
    image = grab_as("members");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("测试用户李娜王芳刘洋资料移出")));
    // Row 3 is left out: it is a plain member without the pointer on it and shows no badge. Row 0
    // is the owner's own row, so no remove command is expected there.
    for (int i = 0; i < 3; ++i) {
        auto* row = dynamic_cast<qel::popkit::listitem_group_member*>(page->list()->GetItemAt(i));
        EXPECT_GT(ink(image, row->role_button()->GetPos(), grab_checks::scale()), 20) << "the badge of row " << i;
        if (i > 0) {
            EXPECT_GT(ink(image, row->remove_button()->GetPos(), grab_checks::scale()), 5) << "the remove command of row " << i;
        }
    }
    // A right click on the member's name selects the row and opens its menu.
    const UiLib::RECT at = plain->GetPos();
    // 60 units to the right of the badge and halfway down the row, which lands on the name and not
    // on one of the row's buttons.
    uitest::right_click_at(*card, {plain->role_button()->GetPos().right + 60, (at.top + at.bottom) / 2});
    EXPECT_EQ(page->list()->GetCurSel(), 2);
    UiLib::CMenuWnd* menu = nullptr;
    // The menu does not have to exist as soon as the click returns, so the page is asked again
    // until it has one.
    ASSERT_TRUE(uitest::pump_until([&] { return (menu = page->open_menu()) != nullptr; }));
    ASSERT_TRUE(uitest::pump_posted());
    const QImage menu_image = uitest::grab(*menu);
    uitest::grab_png(*menu, test_folders::binary("/popkit_group_menu_") + kSuffix + ".png");
    EXPECT_GT(ink(menu_image, menu->GetMenuUI()->GetPos(), grab_checks::scale()), 50) << "the menu's entries";
    // The card goes with the member's menu still open: the menu closes without calling the page.
    card->SendMessage(UiLib::WM_CLOSE);
    // The card has handled its close while the menu window still exists. This moment is what the
    // two checks are about: a menu that kept its callback would call a page that is gone.
    ASSERT_EQ(UiLib::FindWindow(L"MenuWnd"), menu->GetHWND()) << "the menu's close is posted";
    EXPECT_EQ(menu->GetCallback(), nullptr) << "the menu still calls into the gone page";
    // Runs the posted close, after which `menu` must no longer be used.
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"MenuWnd") == nullptr; }));
    global_data().tribe_mgr->remove_tribe(group_id);
}

// The owner's settings page with the whole group muted and both lists filled (Chinese names).
TEST_F(PickerGrab, TheGroupSettingsShowBothLists) {
    ASSERT_TRUE(scaled);
    constexpr uint32_t group_id = 90033;
    const uint32_t me = bridge_test::kUserId;
    cache_group(group_id, {10002, 10003, 10004, me}, true);
    qel::glb::itribe_info* group = global_data().tribe_mgr->find_tribe(group_id);
    const std::tuple<uint32_t, int32_t, const wchar_t*> members[] = {
        {10002, 0, L"王芳"}, {10003, 1, L"李娜"}, {10004, 0, L"刘洋"}, {me, 2, L"测试用户"}};
    for (const auto& [user, role, name] : members) {
        group->find_member(user)->member_identity = role;
        group->find_member(user)->nick_name->assign(name);
    }
    group->all_forbid_talk = 1;
    group->identity_verification = 1;
    // Two names on one list and one on the other, matching the row counts checked at the end.
    group->black_list.assign({10002, 10004});
    group->white_list.assign({10003});
    qel::popkit::dlg_info_card_impl cards;
    ASSERT_TRUE(cards.show_group_card(std::to_wstring(group_id).c_str(), 2));
    ASSERT_TRUE(uitest::pump_posted());
    auto* card = dynamic_cast<qel::popkit::dlg_info_group*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_info_group")));
    ASSERT_NE(card, nullptr);
    card->select_page(2);
    UiLib::CPaintManagerUI& manager = card->UiLib::WindowImplBase::GetPaintManager();
    qel::popkit::card_page* page = card->page_in(L"layout_setting");
    ASSERT_NE(page, nullptr);
    UiLib::CControlUI* section = page->GetRoot()->FindControl(L"layout_chat_permission");
    EXPECT_EQ(section->GetFixedHeight(), 505);
    // The section at the top of the scrolled page, so both lists are in the window.
    if (auto* scrolled = dynamic_cast<UiLib::CContainerUI*>(page->GetRoot())) {
        manager.UpdateLayout();
        // The offset is the section's distance from the top of the page: with the page at 40 and
        // the section at 300 it scrolls by 260. The layout before it supplies these positions and
        // the one after it moves the controls.
        scrolled->SetScrollPos({0, section->GetPos().top - scrolled->GetPos().top});
    }
    manager.UpdateLayout();
    const QImage image = uitest::grab(*card);
    uitest::grab_png(*card, test_folders::binary("/popkit_group_settings_") + kSuffix + ".png");
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("王芳刘洋李娜全员禁言")));
    for (const wchar_t* list : {L"list_black_list", L"list_white_list"}) {
        auto* rows = dynamic_cast<UiLib::CListUI*>(page->GetRoot()->FindControl(list));
        // Building a wstring makes this a comparison of text; two plain literals would be compared
        // by address.
        ASSERT_EQ(rows->GetCount(), list == std::wstring(L"list_black_list") ? 2 : 1);
        EXPECT_GT(ink(image, rows->GetItemAt(0)->GetPos(), grab_checks::scale()), 20) << "the first row";
    }
    card->SendMessage(UiLib::WM_CLOSE);
    global_data().tribe_mgr->remove_tribe(group_id);
}

// A friend, a group and an enterprise request row (Chinese names, buttons, a result label, the
// delete button in place of the time under the pointer).
TEST_F(PickerGrab, TheAuthorisationRowsShowTheirRequests) {
    ASSERT_TRUE(scaled);
    struct host_window : UiLib::WindowImplBase, UiLib::VirtualWindowBase {
        // WindowImplBase comes first among the bases, so its paint manager is constructed before
        // its address is passed on.
        host_window() : VirtualWindowBase(&m_PaintManager, this) {}
        UiLib::LPCTSTR GetWindowClassName() const override { return L"auth_grab_window"; }
        UiLib::CDuiString GetSkinFile() override {
            return L"<Window size=\"560,300\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" "
                   L"default=\"true\"/><VerticalLayout name=\"auth_msg_panel\"/></Window>";
        }
    } host;
    ASSERT_NE(host.Create(nullptr, L"auth", 0, 0), nullptr);
    host.ResizeClient(560, 300);
    {
    // Declared in an inner block so that it is destroyed, and its panel leaves the window, before
    // the window is closed.
    qel::popkit::panel_auth_msg_impl panels;
    ASSERT_NE(panels.create_panel(L"auth_msg_panel", &host), nullptr);
    auto* panel = dynamic_cast<qel::popkit::dlg_auth_msg_panel*>(host.GetVirtualWindow(L"auth_msg_panel"));
    ASSERT_NE(panel, nullptr);
    const struct {
        const wchar_t* kind;
        int32_t status;
        const wchar_t* data;
    } requests[] = {
        {L"friend", 3, LR"({"userNumber":10002,"nickName":"王芳","applicationContent":"我是市场部的王芳"})"},
        {L"group", 103, LR"({"groupNumber":30301,"groupName":"项目讨论群","userNumber":10003,"nickName":"李娜"})"},
        {L"enter", 207, LR"({"enterId":1002,"enterName":"示例贸易","userNumber":10004,"nickName":"刘洋"})"},
    };
    UiLib::CPaintManagerUI& manager = host.UiLib::WindowImplBase::GetPaintManager();
    int at = 0;
    for (const auto& r : requests) {
        // Turns the panel to the kind about to arrive, so each round is expected to hold exactly
        // one record.
        panel->ShowCurrSel(r.kind);
        auto* batch = new qel::kx::ivec_dll_impl;
        batch->push_back(new popkit_test::test_notice(r.status, r.data, L"m", r.kind, 1700000000000000));
        // Passed along as the interface pointer: the handler gets a bare integer and must find the
        // address of ivec_str in it, not that of the implementing class.
        auto* replaced = new qel::kx::ivec_str_impl;
        qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_EVENT_NOTICE_MSGS,
                                                     reinterpret_cast<UiLib::WPARAM>(batch),
                                                     reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::ivec_str*>(replaced)));
        // The event has been handled when SendEvent returns, so the test's two references can go.
        batch->release();
        replaced->release();
        ASSERT_EQ(panel->records().size(), 1u) << r.kind;
        auto* row = dynamic_cast<qel::popkit::UIAuthItem*>(panel->list()->GetItemAt(0));
        // Only the friend row gets the pointer, which replaces its time with the delete button.
        // The event goes to the button's parent, as the button is not shown yet.
        if (at == 0) {
            UiLib::TEventUI enter{};
            enter.Type = UiLib::UIEVENT_MOUSEENTER;
            row->FindControl(L"btn_delete")->GetParent()->DoEvent(enter);
        }
        manager.UpdateLayout();
        const QImage image = uitest::grab(host);
        const std::string name = QString::fromWCharArray(r.kind).toStdString();
        uitest::grab_png(host, test_folders::binary("/popkit_auth_") + name + "_" + kSuffix + ".png");
        // The friend row names the person in lbl_name; the other two kinds carry their text in
        // lbl_title.
        UiLib::CControlUI* title = row->FindControl(at == 0 ? L"lbl_name" : L"lbl_title");
        EXPECT_GT(ink(image, title->GetPos(), grab_checks::scale()), 20) << name;
        // The third request is already settled and shows a result label where the first two offer
        // the agree button.
        const wchar_t* last = at == 2 ? L"lbl_result" : L"btn_agree";
        EXPECT_GT(ink(image, row->FindControl(last)->GetPos(), grab_checks::scale()), 10) << name;
        if (at == 0) {
            EXPECT_TRUE(row->FindControl(L"btn_delete")->IsVisible());
            EXPECT_GT(ink(image, row->FindControl(L"btn_delete")->GetPos(), grab_checks::scale()), 10) << "the delete icon";
            EXPECT_GT(ink(image, row->FindControl(L"btn_reject")->GetPos(), grab_checks::scale()), 40) << "the reject icon";
            EXPECT_FALSE(row->FindControl(L"lbl_time")->IsVisible());
        }
        ++at;
    }
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("王芳李娜刘洋项目讨论群示例贸易同意拒绝忽略已同意")));
    }
    // The panel left the window with its interface object.
    host.SendMessage(UiLib::WM_CLOSE);
}

TEST_F(PickerGrab, TheHeadEditorShowsTheBoxOverThePicture) {
    ASSERT_TRUE(scaled);
    // A single flat colour stays the same however the picture is scaled or cropped, so the preview
    // can be compared with it exactly.
    QImage picture(400, 300, QImage::Format_ARGB32);
    picture.fill(QColor(0x5E, 0xA9, 0xF6));
    const std::string path = test_folders::binary("/popkit_head_source.png");
    picture.save(QString::fromStdString(path), "PNG");
    // Answers the file dialog with the saved picture, so no real dialog opens. The chooser refers
    // to the local `path` and is kept outside this test, so it is taken out again after the editor
    // closes.
    qel::popkit::window_head_edit::set_file_chooser([&] { return QString::fromStdString(path).toStdWString(); });
    QImage image;
    UiLib::RECT box{}, preview{};
    UiLib::Dispatcher::Post([&] {
        auto* shown = qel::popkit::window_head_edit::current();
        ASSERT_NE(shown, nullptr);
        // Closes the editor with 0 if a check below fails; the 2 expected from show_modal tells
        // that apart from a full run.
        popkit_test::close_when_left net(shown->GetHWND());
        UiLib::CPaintManagerUI& manager = shown->UiLib::WindowImplBase::GetPaintManager();
        manager.UpdateLayout();
        ASSERT_TRUE(uitest::click(*shown, manager, L"btn_sel_image"));
        ASSERT_TRUE(uitest::pump_posted());
        manager.UpdateLayout();
        // The image is dropped: this grab is here to paint the window once with the loaded picture
        // before the positions are read.
        uitest::grab(*shown);
        box = manager.FindControl(L"rect_edit")->GetPos();
        preview = manager.FindControl(L"head_100x100")->GetPos();
        image = uitest::grab(*shown);
        uitest::grab_png(*shown, test_folders::binary("/popkit_head_edit_") + kSuffix + ".png");
        shown->Close(2);
    });
    EXPECT_EQ(qel::popkit::window_head_edit::instance().show_modal(nullptr), 2);
    qel::popkit::window_head_edit::set_file_chooser({});
    EXPECT_GT(box.right - box.left, 50);
    // Only the top 2 units of the box are measured, so the picture inside it does not count as
    // border.
    EXPECT_GT(ink(image, {box.left, box.top, box.right, box.top + 2}, grab_checks::scale()), 10) << "the box's border";
    // The middle of the 100 by 100 preview, converted to device pixels.
    const QColor inside = image.pixelColor((preview.left + 50) * grab_checks::scale(), (preview.top + 50) * grab_checks::scale());
    EXPECT_EQ(inside, QColor(0x5E, 0xA9, 0xF6)) << "the preview shows the picture";
}

// A plain window holding a forbidden-members list.
class forbid_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"forbid_grab_window"; }
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"300,200\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
               L"<VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\"/></Window>";
    }
    UiLib::CPaintManagerUI& manager() { return m_PaintManager; }
};

// A plain TEST without the picker fixture: the list needs no signed-in bridge, only the skin and
// language paths, which are therefore set here.
TEST(ForbidListGrab, LongNamesAndIdsEndWithinTheirColumns) {
    ASSERT_TRUE(scaled);
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    forbid_window window;
    ASSERT_NE(window.Create(nullptr, L"forbid", 0, 0), nullptr);
    // Added to the window's container, which takes over the list and destroys it with the window;
    // the row goes to the list in the same way.
    auto* list = new qel::popkit::CGroupForbidListUI;
    static_cast<UiLib::CContainerUI*>(window.manager().FindControl(L"root"))->Add(list);
    // Both texts are meant to be wider than their columns, 110 units for the name and 100 for the
    // id, so that each has to be cut.
    auto* row = new qel::popkit::CForbidMembersItem(L"1000000000012345678901234567890",
                                                    L"一个名字非常非常长的群成员");
    list->Add(row);
    row->set_checked(true);
    window.manager().UpdateLayout();
    const QImage image = uitest::grab(window);
    uitest::grab_png(window, test_folders::binary("/popkit_forbid_list_") + kSuffix + ".png");
    for (const auto* title : {L"成员名称", L"成员账号"})
        EXPECT_TRUE(grab_checks::has_glyphs(QString::fromWCharArray(title)));
    EXPECT_GT(ink(image, list->GetHeader()->GetPos(), grab_checks::scale()), 100) << "the titles";
    // Column 0 holds the check box and is measured separately below.
    for (int column = 1; column < 3; ++column) {
        const UiLib::RECT cell = row->GetItemAt(column)->GetPos();
        EXPECT_EQ(cell.right - cell.left, column == 1 ? 110 : 100);
        EXPECT_GT(ink(image, cell, grab_checks::scale()), 20) << column;
        // The cut name ends inside its right padding; nothing of the cut id runs past its column.
        const UiLib::RECT end = column == 1
                                    ? UiLib::RECT{cell.right - 4, cell.top, cell.right, cell.bottom - 2}
                                    : UiLib::RECT{cell.right, cell.top, cell.right + 4, cell.bottom - 2};
        // For a name cell from 30 to 140 the strip is 136 to 140, inside the cell; for an id cell
        // from 140 to 240 it is 240 to 244, just past it. Neither may hold any ink.
        EXPECT_EQ(ink(image, end, grab_checks::scale()), 0) << column;
    }
    EXPECT_GT(ink(image, row->GetItemAt(0)->GetPos(), grab_checks::scale()), 10) << "the ticked box";
    window.SendMessage(UiLib::WM_CLOSE);
}

// Feeds the panel a local search and two hand-made answers, then looks for the searched key in red
// in the first person's name.
TEST_F(PickerGrab, TheMainSearchPanelShowsEveryGroupWithTheKeyInRed) {
    ASSERT_TRUE(scaled);
    // The fixture's window is opened without a picker, and the search panel takes the container
    // "picker" instead.
    ASSERT_NE(window->Create(nullptr, L"search", 0, 0), nullptr);
    window->ResizeClient(640, 460);
    // Set before the panel is made, as popkit gets null from its host for a path that was never
    // given.
    set_path(qel::kx::path_data, test_folders::dist(L"/data/"));
    auto* panel = new qel::popkit::panel_search_result_main_impl;
    ASSERT_TRUE(panel->create_panel(L"picker", window.get()));
    panel->Search(L"部");
    // Starts the delayed search at once instead of waiting for the timer; true also shows that a
    // search was pending.
    ASSERT_TRUE(panel->fire_search_timer());
    // The members answer brings persons and a tribe, the message answer two chat records.
    qel::pub::ISearchGroupMemberResult members;
    parlo::types::SearchGroupMemberInfo found;
    found.group.groupNumber = 30301;
    found.group.name = L"项目部讨论群";
    found.group.avatar = L"http://127.0.0.1:1/group.png";
    for (auto [id, nick] : {std::pair{30001u, L"部长王芳"}, std::pair{30002u, L"部门李娜"}}) {
        parlo::types::GroupMember member;
        member.userMember = id;
        member.nickName = nick;
        found.members.push_back(member);
    }
    members.result.push_back(found);
    // The result travels in wparam and the request number in lparam. The number is the panel's
    // current one, so the answer belongs to this search.
    qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_SEARCH_GROUP_MEMBER_RESULT,
                                                 reinterpret_cast<UiLib::WPARAM>(&members),
                                                 static_cast<UiLib::LPARAM>(panel->member_request()));
    qel::pub::GetMsgTocalInfoImpl totals;
    for (auto [session, count] : {std::pair{10002u, 4u}, std::pair{10003u, 2u}}) {
        parlo::types::SessionMessageCount entry;
        entry.sessionId = session;
        entry.sessionType = 1;
        entry.count = count;
        totals.totals.push_back(entry);
    }
    // Here the two are the other way round: the request number in wparam, the result in lparam.
    qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS,
                                                 static_cast<UiLib::WPARAM>(panel->message_request()),
                                                 reinterpret_cast<UiLib::LPARAM>(&totals));
    window->manager().UpdateLayout();
    ASSERT_TRUE(uitest::pump_posted());
    const QImage image = uitest::grab(*window);
    uitest::grab_png(*window, test_folders::binary("/popkit_search_main_") + kSuffix + ".png");
    EXPECT_TRUE(panel->tree()->IsVisible());
    // The two answers alone give 8 rows: two persons, one group and two chat records under three
    // headings. Matches from the local search may add more, hence a lower bound.
    EXPECT_GE(panel->tree()->GetCount(), 8);
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("部门联系人群组聊天记录部长王芳项目讨论群条相关来自")));
    // The key of the first person row is drawn red.
    auto* person = panel->header_of(qel::popkit::search_group_person);
    ASSERT_NE(person, nullptr);
    // A heading is followed directly by its entries, so the next index is the first person.
    auto* row = dynamic_cast<qel::popkit::tree_search_item*>(
        panel->tree()->GetItemAt(panel->tree()->GetItemIndex(person) + 1));
    ASSERT_NE(row, nullptr);
    const UiLib::RECT name = row->find_control(L"name")->GetPos();
    // Counts strongly red pixels only: black text fails on the red channel, white ground on green
    // and blue. One pixel is enough, as the key is a single character.
    int red = 0;
    for (int y = name.top * grab_checks::scale(); y < name.bottom * grab_checks::scale(); ++y)
        for (int x = name.left * grab_checks::scale(); x < name.right * grab_checks::scale(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 120 && c.blue() < 120;
        }
    EXPECT_GT(red, 0);
    // Gives back the reference the test has held since creating the panel; it is not used after
    // this.
    panel->release();
}

}  // namespace

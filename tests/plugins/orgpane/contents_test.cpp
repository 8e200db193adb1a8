// The directory's contents: department and member rows built from the cache on expansion, their
// order, presence and pictures, the directory's changes made at the loopback service, the path to
// a department and the member menu.
#include <peers/loopback/enter_change_notices.h>
#include <peers/loopback/enter_directory.h>
#include <uilib/button.h>
#include <uilib/event_center.h>
#include <uilib/label.h>
#include <uilib/menu.h>
#include <uilib/notify.h>
#include <uitest/ui_driver.h>

#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/pub/enter_info_result.h"
#include "org_fixture.h"
#include "orgpane/department_node.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/plugin_services.h"
#include "orgpane/row_controls.h"
#include "orgpane/tree_enterprise.h"

namespace org_test {
namespace {

namespace ev = qel::kx::events;
using qel::orgpane::department_node;
using qel::orgpane::enterprise_node;
using qel::orgpane::member_row;
using texts = std::vector<std::wstring>;

// The helpers ask the panel's tree afresh on each call and keep no row index or control between
// calls. Expanding, collapsing or a change from the service shifts the rows, so tests should look
// a row up again after such a step and not reuse an earlier index.
class Contents : public OrgpaneTest {
protected:
    void SetUp() override {
        OrgpaneTest::SetUp();
        load_directory();
    }

    static qel::orgpane::CTreeEnterpriseUI& tree() { return *plugin().panel()->tree(); }
    static enterprise_node* enterprise(uint32_t id) { return tree().FindEnterprise(id); }
    // The enterprise's root department: its row is the enterprise's.
    static department_node* root(uint32_t id) { return &enterprise(id)->root(); }
    // The id is widened one char at a time, which suits plain ASCII ids. The result is null when
    // the tree has no such department, and tests rely on that after a removal.
    static department_node* department(const char* id, uint32_t ent_id = kDemoEnt) {
        return enterprise(ent_id)->FindDepartment(std::wstring(id, id + std::strlen(id)));
    }
    // Counts the entries built in the node, not the rows on screen: it is 0 before the first
    // expansion and keeps its value when the department is collapsed again.
    static size_t children(const department_node* node) {
        return node->departments.size() + node->members.size();
    }
    static int index_of(const department_node* node) { return tree().rows().index_of(*node); }

    // Expands the row as a click on it would, once.
    static void expand(department_node* node) {
        // A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_NE(node, nullptr);
        if (!node->expanded) tree().expand(*node, true);
    }
    // Builds the department's children again, as a reordering does.
    static void reload(department_node* node) {
        // The node's entries are rebuilt first and the row list is told afterwards, so that it
        // takes up the new children.
        node->reload();
        tree().rows().children_changed(*node);
    }

    // Each row directly below the department's, as the tree's rows give them: a department's
    // "name (count)", a member's name.
    static texts shown(const department_node* node) {
        texts found;
        const qel::orgpane::directory_rows& rows = tree().rows();
        const int at = rows.index_of(*node);
        EXPECT_GE(at, 0) << "the department's row is shown";
        // The rows are a flat list in which depth gives the nesting. EXPECT does not stop the
        // helper, so `at >= 0` keeps a missing row from starting the walk at row 0.
        for (int i = at + 1; at >= 0 && rows.row(i); ++i) {
            const auto* row = rows.row(i);
            const int depth = row->depth;
            // The first row at the department's own depth or above ends its subtree; deeper rows
            // are passed over. With 研发部 open below the enterprise, 平台组 is two levels down and left
            // out, while 市场部 after it is one level down and taken.
            if (depth <= node->depth) break;
            if (depth != node->depth + 1) continue;
            // A negative member index marks a department's row, whose node is the department
            // itself. Otherwise the node is the department holding the member, and the index
            // points into its members.
            found.push_back(row->member < 0 ? row->node->text()
                                            : row->node->members[static_cast<size_t>(row->member)].name);
        }
        return found;
    }

    // The control showing the user's row below `parent`, scrolled into view (null: no such row).
    static member_row* member_of(const department_node* parent, uint32_t user_id) {
        // The cast also gives null when the control at that index is not a member row.
        return dynamic_cast<member_row*>(shown_control(tree().rows().index_of_member(*parent, user_id)));
    }
    // Each shown row of a user, wherever it is, scrolled into view in turn.
    static size_t each_row_of(uint32_t user_id, const std::function<void(member_row&)>& visit) {
        // The holders are collected before any row is scrolled into view, so the visits cannot
        // disturb the search. Only the demo enterprise is searched, and departments where the user
        // has no shown row are left out. The result counts the holders, so an empty visitor serves
        // to count a user's rows.
        std::vector<department_node*> holders;
        qel::orgpane::each_department(*root(kDemoEnt), [&](department_node& at) {
            if (tree().rows().index_of_member(at, user_id) >= 0) holders.push_back(&at);
        });
        for (department_node* holder : holders) {
            member_row* row = member_of(holder, user_id);
            EXPECT_NE(row, nullptr);
            if (row) visit(*row);
        }
        return holders.size();
    }

    static std::wstring fore(member_row& row) { return row.GetItemButton()->GetForeImage().str(); }
    static std::wstring back(member_row& row) { return row.GetItemButton()->GetBkImage().str(); }

    // Writes to the global data and sends nothing; presence_changed has to follow before the rows
    // are checked.
    static void presence(uint32_t user_id, int32_t status, int32_t device) {
        data().user_status_mgr->set_status(user_id, status);
        data().user_status_mgr->set_status_device(user_id, device);
    }

    // The event carries the list as a bare pointer in an integer, so the holder must keep the list
    // alive until send returns.
    void presence_changed(std::initializer_list<uint32_t> users) {
        qel::kx::iface_holder<qel::kx::ivec_uint32> ids(new qel::kx::ivec_uint32_impl);
        for (const uint32_t user : users) static_cast<qel::kx::ivec_uint32_impl*>(ids.get())->push_back(user);
        send(ev::EVT_USER_STATUS_UPDATE, reinterpret_cast<intptr_t>(ids.get()));
    }

    // Calls the tree's handlers directly, without the mouse or the selection. A test that depends
    // on the selected row has to select it first. Any type other than the double click is taken as
    // a click.
    static void notify(const wchar_t* type, UiLib::CControlUI* sender) {
        ASSERT_NE(sender, nullptr);
        UiLib::TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        if (std::wstring(type) == L"itemdbclick")
            tree().OnDBClickItem(&msg);
        else
            tree().OnClickItem(&msg);
    }
    static UiLib::CControlUI* control_of(const department_node* node) { return shown_control(index_of(node)); }
    // The text the department's row control shows.
    static std::wstring shown_text(const department_node* node) {
        UiLib::CControlUI* row = control_of(node);
        EXPECT_NE(row, nullptr);
        return row ? row->GetText().str() : std::wstring();
    }
};

TEST_F(Contents, TheDemoEnterpriseShowsItsDepartmentsWithCountsThenItsMembers) {
    department_node* demo = root(kDemoEnt);
    // The root's children are loaded on expansion, so the zero here shows that the rows checked
    // next come from that step.
    EXPECT_EQ(children(demo), 0u) << "nothing is built before the first expansion";
    expand(demo);
    // The counts take in the departments below: 研发部 has five members of its own and 平台组 one, which
    // makes 6. 王芳 belongs to both and is counted in both.
    EXPECT_EQ(shown(demo), (texts{L"研发部 (6)", L"市场部 (4)", L"行政部 (3)", L"测试用户"}));
    department_node* research = department("1");
    EXPECT_EQ(children(research), 0u);
    expand(research);
    EXPECT_EQ(shown(research), (texts{L"平台组 (1)", L"张伟", L"王芳", L"李娜", L"刘洋", L"陈静"}));
    EXPECT_EQ(children(department(kPlatformDept)), 0u) << "below it, nothing until it is expanded";
    // Expanding again builds nothing anew.
    const department_node* first = department(kPlatformDept);
    // The address of the member array serves as a mark: a rebuilt list would very likely lie
    // elsewhere, so the same address and the same node after closing and opening mean that the
    // children were kept.
    const qel::orgpane::member_entry* members = research->members.data();
    tree().expand(*research, false);
    // Closing 研发部 takes its children off the row list, though the node still holds all six.
    EXPECT_TRUE(shown(demo) == (texts{L"研发部 (6)", L"市场部 (4)", L"行政部 (3)", L"测试用户"}));
    expand(research);
    EXPECT_EQ(department(kPlatformDept), first);
    EXPECT_EQ(research->members.data(), members);
    EXPECT_EQ(children(research), 6u);

    // A click shows the row's page; a member's double click opens the chat, a department's nothing.
    host().record.lines.clear();
    notify(L"itemclick", member_of(research, 10001));
    notify(L"itemdbclick", member_of(research, 10001));
    notify(L"itemdbclick", control_of(research));
    // Three notifications give two lines: the list is compared as a whole, so a line from the
    // department's double click would fail here.
    EXPECT_EQ(host().record.lines, (std::vector<std::string>{"show_page 10001 1", "OpenChat 0 10001 0 0"}));
    host().record.lines.clear();
    notify(L"itemclick", control_of(department("2")));
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"show_depart_page 1001 2 1"});
    EXPECT_TRUE(department("2")->expanded) << "a click opens a department";
}

// A click on an enterprise below the open one opens it and closes the other: its page is its own,
// though the rows above it went.
TEST_F(Contents, AClickOnAnEnterpriseBelowTheOpenOneShowsItsOwnPage) {
    expand(root(kDemoEnt));
    expand(department("1"));
    // The control is fetched while the demo enterprise is still open. The click closes that
    // enterprise and moves this row up, so the handler must settle which enterprise was meant
    // before the indices change.
    UiLib::CControlUI* below = control_of(root(kEntA));
    ASSERT_NE(below, nullptr);
    // The notification alone selects nothing, so the selection a real click would make is set by
    // hand.
    ASSERT_TRUE(tree().SelectItem(index_of(root(kEntA))));
    host().record.lines.clear();
    notify(L"itemclick", below);
    EXPECT_FALSE(root(kDemoEnt)->expanded);
    EXPECT_TRUE(root(kEntA)->expanded);
    // The index is computed anew here: the selection must have moved up with the row.
    EXPECT_EQ(tree().GetCurSel(), index_of(root(kEntA)));
    EXPECT_EQ(host().record.lines, std::vector<std::string>{"show_depart_page_ex 2001 1"});
}

TEST_F(Contents, DepartmentsThenMembersEachInTheirSortOrderSkippingWhatTheCacheLacks) {
    {
        // The inner block ends the guard's life before the tree reads the same cache in the
        // expansion below.
        qel::glb::ienterprise_mgr* ents = data().enterprise_mgr.get();
        ents->lock();
        qel::kx::interface_lock guard(ents);
        qel::glb::idepart_info* root = ents->get_ent(kEntA, false)->get_dep_info(L"0", false);
        ASSERT_NE(root, nullptr);
        // The added child id has no department record behind it. The expansion must skip it,
        // without an empty row and without stopping at it.
        static_cast<qel::kx::ivec_str_impl*>(root->child_ids)->push_back(L"gone");
    }
    expand(root(kEntA));
    // 刘洋 stands before 李娜 here and after her in 研发部: the order belongs to the membership in a
    // department, not to the user.
    EXPECT_EQ(shown(root(kEntA)), (texts{L"一部 (0)", L"二部 (0)", L"三部 (0)", L"刘洋", L"李娜"}));
}

TEST_F(Contents, MemberRowsShowPresenceMarksAndGreyOfflineFaces) {
    expand(root(kDemoEnt));
    expand(department("1"));
    expand(department(kPlatformDept));
    // Two rows for one user make sure that the later checks cover a user shown more than once.
    ASSERT_EQ(each_row_of(10002, [](member_row&) {}), 2u) << "王芳 is in two departments";
    struct shown_presence {
        uint32_t user;
        int32_t status, device;
        const wchar_t* mark;
        bool grey;
    };
    // Status 3 with device 1 appears twice on purpose: another user turns grey without a mark,
    // while the signed-in user keeps a coloured face and gets the hide mark. For status 0 the
    // device decides: 1 gives no mark, 2 the ios one. Status 1 shows busy.
    const shown_presence cases[] = {
        {10001, 0, 1, L"", false},
        {10003, 0, 2, L"public/status/11X14/ios.png", false},
        {10004, 1, 1, L"public/status/11X14/busy.png", false},
        {10005, 3, 1, L"", true},
        {kMe, 3, 1, L"public/status/11X14/hide.png", false},
        {10002, 2, 4, L"public/status/11X14/android.png", false},
    };
    // All values are stored before the one event that names all six users, so a single event has
    // to refresh several rows.
    for (const shown_presence& each : cases) presence(each.user, each.status, each.device);
    presence_changed({10001, 10003, 10004, 10005, kMe, 10002});
    for (const shown_presence& each : cases) {
        each_row_of(each.user, [&](member_row& row) {
            // The whole image string is compared, position included. The target area is 39 - 28 =
            // 11 wide and 39 - 25 = 14 high, the size in the folder's name. An empty mark expects
            // no image string at all.
            const std::wstring mark =
                *each.mark ? L"file='" + std::wstring(each.mark) + L"' dest='28,25,39,39'" : L"";
            EXPECT_EQ(fore(row), mark) << each.user;
            EXPECT_EQ(back(row).find(L"gray='true'") != std::wstring::npos, each.grey) << each.user;
            EXPECT_NE(row.head_image(), L"") << each.user;
        });
    }
    // A picture reaches both of 王芳's rows; a lost connection greys every row, the own one too.
    qel::kx::iface_holder<qel::kx::istr> face(new qel::kx::str_impl(L"/tmp/orgpane-face-10002.png"));
    // The picture's path travels as a bare interface pointer, and the holder above keeps it alive
    // during the send.
    send(ev::EVT_USER_FACE_CHANGED, 10002, reinterpret_cast<intptr_t>(face.get()), ev::type_data);
    each_row_of(10002, [](member_row& row) { EXPECT_EQ(row.head_image(), L"/tmp/orgpane-face-10002.png"); });
    send(ev::WM_GLB_IM2UI_IM_DISCNNT);
    for (const shown_presence& each : cases)
        each_row_of(each.user, [&](member_row& row) {
            // The connection's state outranks the stored presence: users with status 0 turn grey
            // as well and all marks go, although the stored values were not touched.
            EXPECT_NE(back(row).find(L"gray='true'"), std::wstring::npos) << each.user;
            EXPECT_EQ(fore(row), L"") << each.user;
        });
    // Signed in again, the list is fetched anew: the rows show the presence the global data holds.
    load_directory();
    // The tree starts closed after the new load, so the departments are opened again before any
    // member row can be found. 平台组 stays closed this time.
    expand(root(kDemoEnt));
    expand(department("1"));
    // The busy status stored before the disconnection must show again without a new presence
    // event. The returned count proves that the check inside ran once.
    EXPECT_EQ(each_row_of(10004, [](member_row& row) {
                  EXPECT_EQ(fore(row), L"file='public/status/11X14/busy.png' dest='28,25,39,39'");
              }),
              1u);
}

TEST_F(Contents, PositionsOrSignaturesFollowTheDeploymentsSwitch) {
    qel::glb::icfg_read_mgr& ui = *data().cfg_read_mgr.get();
    // The switch lives in the shared configuration, so its old value is kept and put back at the
    // end for the tests that follow.
    const int32_t kept = ui.show_headship;
    ui.show_headship = 1;
    expand(root(kDemoEnt));
    expand(department("1"));
    // Assigning the switch tells the tree nothing; building the children again is what brings the
    // second line into step with it.
    reload(department("1"));
    member_row* manager = member_of(department("1"), 10001);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->second_label()->GetText().str(), L"研发经理");
    // A changed contact redraws the face and keeps the position.
    send(ev::EVT_CONTACT_INFO_CHANGED, 10001, 0, ev::type_data);
    // The row is looked up again, since the event may have given it another control.
    manager = member_of(department("1"), 10001);
    EXPECT_EQ(manager->second_label()->GetText().str(), L"研发经理");
    EXPECT_NE(manager->head_image(), L"");
    ui.show_headship = 0;
    reload(department("1"));
    EXPECT_EQ(member_of(department("1"), 10001)->second_label()->GetText().str(), L"")
        << "no signature stored";
    ui.show_headship = kept;
}

TEST_F(Contents, ThePathToADepartmentOpensLevelByLevel) {
    // With all enterprises closed, the levels found open below must have been opened by the event.
    for (int i = 0; i < tree().rows().top_count(); ++i) tree().expand(*tree().rows().top(i), false);
    const auto show = [](const std::wstring& depart_id) {
        // The id is passed in a shared pointer as the event's payload. The checks wait until
        // posted work has run, and pump_posted must report success.
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_SHOW_DEPARTMENT, kDemoEnt, 0,
                                                    std::make_shared<std::wstring>(depart_id));
        ASSERT_TRUE(uitest::pump_posted());
    };
    show(L"111");
    ASSERT_NE(department(kInfraDept), nullptr);
    EXPECT_TRUE(enterprise(kDemoEnt)->IsExpanded());
    // Opening the target alone would not do: a row is shown only if all departments above it are
    // open, here 研发部 and 平台组 below the enterprise.
    EXPECT_TRUE(department("1")->expanded);
    EXPECT_TRUE(department(kPlatformDept)->expanded);
    EXPECT_TRUE(department(kInfraDept)->expanded);
    EXPECT_EQ(tree().GetCurSel(), index_of(department(kInfraDept)));
    show(L"no-such-department");
    EXPECT_EQ(tree().GetCurSel(), index_of(department(kInfraDept))) << "an unknown id changes nothing";
    // Department 0 has no row of its own, so the path ends at the enterprise's row.
    show(L"0");
    EXPECT_EQ(tree().GetCurSel(), index_of(root(kDemoEnt)))
        << "the root is the enterprise's row";
}

TEST_F(Contents, TheMemberMenuOffersFriendshipOnlyToStrangersAndCarriesOutItsCommands) {
    expand(root(kDemoEnt));
    expand(department("1"));
    qel::glb::iuser_info* record = nullptr;
    // create_user_info hands the test a reference, which it releases once the record has been
    // given to the friend list.
    ASSERT_TRUE(data().root->create_user_info(&record));
    record->user_id = 10002;
    record->nickname->assign(L"王芳");
    data().buddy_mgr->AddFriend(10002, record);
    record->release();
    // The menu a right click on the selected member row opens, with what it shows.
    const auto menu_items = [](int row) {
        EXPECT_TRUE(tree().SelectItem(row));
        plugin().panel()->GetPaintManager()->SendNotify(&tree(), L"menu");
        std::vector<std::wstring> items;
        const auto menus = UiLib::FindWindows(L"MenuWnd");
        // No menu at all is a valid outcome, as for departments, and gives an empty list; two
        // would mean that an earlier one was left open.
        EXPECT_LE(menus.size(), 1u);
        for (UiLib::HWND handle : menus) {
            auto* window = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(handle));
            UiLib::CMenuUI* menu = window ? window->GetMenuUI() : nullptr;
            // Hidden entries are skipped, so the list is what the user would see and not what the
            // menu's layout holds.
            for (int i = 0; menu && i < menu->GetCount(); ++i)
                if (menu->GetItemAt(i)->IsVisible()) items.push_back(menu->GetItemAt(i)->GetName().str());
            if (window) window->Close();
        }
        // The closed window must be gone before the next call, or FindWindows would find it again.
        EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }));
        return items;
    };
    const std::vector<std::wstring> all{L"send_msg", L"show_person_info", L"add_friend"};
    const std::vector<std::wstring> known{L"send_msg", L"show_person_info"};
    const auto member = [](const department_node* parent, uint32_t user) {
        return tree().rows().index_of_member(*parent, user);
    };
    EXPECT_EQ(menu_items(member(department("1"), 10003)), all);
    EXPECT_EQ(menu_items(member(department("1"), 10002)), known) << "a friend";
    EXPECT_EQ(menu_items(member(root(kDemoEnt), kMe)), known) << "the signed-in user";
    EXPECT_TRUE(menu_items(index_of(department("1"))).empty()) << "departments have no menu";

    // Called for its side effect: the checks before it left the department's row selected, and the
    // commands below must act on 10003.
    menu_items(member(department("1"), 10003));
    host().record.lines.clear();
    for (const wchar_t* command : {L"send_msg", L"show_person_info", L"add_friend"})
        plugin().panel()->OnMenuItemClick(command);
    // The commands are called by name after the menu has closed, so they depend on the selected
    // member and not on an open window.
    EXPECT_EQ(host().record.lines, (std::vector<std::string>{"OpenChat 0 10003 0 0", "show_user_card 10003 0",
                                                             "show_search_buddy 10003"}));
    // Makes 10002 a stranger again for later tests.
    data().buddy_mgr->RemoveFriend(10002);
}

// The service's changes, each with the events the client makes of it; what a change does to the
// store is undone before the test ends.
class Changes : public Contents {
protected:
    // The service chooses the id of a new department, so a test finds it by name. The first match
    // wins, and an empty string means that there is none.
    static std::string department_named(const char* name) {
        for (const auto& row : loopback::departments_of(store(), static_cast<int32_t>(kDemoEnt)))
            if (row.deptName == name) return row.deptId;
        return {};
    }
    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
};

TEST_F(Changes, MembershipsJoinAndLeaveTheShownRowsAndEveryCountAbove) {
    expand(root(kDemoEnt));
    expand(department("1"));
    // Into the shown research department: a row named by the id until the card arrives (the card
    // may come before the membership's event: it is looked for from the change on).
    size_t change = mark_;
    ASSERT_TRUE(admin([](EnterClient& c) { c.send_addUserToDept(kDemoEnt, "1", {10006}); }));
    // The store changes at the request, the tree only when the event arrives, so the rows are
    // checked after this wait.
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_ADDED, kDemoEnt));
    EXPECT_EQ(shown(department("1")),
              (texts{L"平台组 (1)", L"10006", L"张伟", L"王芳", L"李娜", L"刘洋", L"陈静"}));
    // One more than the 6 at the start; the number is read from the control, so the row itself
    // must have been redrawn.
    EXPECT_EQ(shown_text(department("1")), L"研发部 (7)");
    // Searching from `change` also finds a card that came before the membership's event; a plain
    // wait from here could miss it.
    ASSERT_TRUE(deliver_since(change, ev::EVT_GET_ENT_USER_INFO_RESULT, kDemoEnt, 10006));
    EXPECT_EQ(member_of(department("1"), 10006)->name_label()->GetText().str(), L"杨磊");
    // Into a department never expanded, two levels down: counts only, up to the top.
    ASSERT_TRUE(admin([](EnterClient& c) { c.send_addUserToDept(kDemoEnt, kInfraDept, {10007}); }));
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_ADDED, kDemoEnt));
    // The new member is two levels below 研发部, and both departments above it count one more: 平台组
    // goes from 1 to 2 and 研发部 from 7 to 8.
    EXPECT_EQ(shown_text(department(kPlatformDept)), L"平台组 (2)");
    EXPECT_EQ(shown_text(department("1")), L"研发部 (8)");
    // The count must not cause the children to be built; that still waits for the first expansion.
    EXPECT_EQ(children(department(kPlatformDept)), 0u);
    // At the root.
    change = mark_;
    ASSERT_TRUE(admin([](EnterClient& c) { c.send_addUserToDept(kDemoEnt, "0", {10008}); }));
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_ADDED, kDemoEnt));
    ASSERT_NE(member_of(root(kDemoEnt), 10008), nullptr);
    EXPECT_EQ(member_of(root(kDemoEnt), 10008)->name_label()->GetText().str(), L"10008");
    ASSERT_TRUE(deliver_since(change, ev::EVT_GET_ENT_USER_INFO_RESULT, kDemoEnt, 10008));
    EXPECT_EQ(member_of(root(kDemoEnt), 10008)->name_label()->GetText().str(), L"黄强");

    // And out again.
    ASSERT_TRUE(admin([](EnterClient& c) { c.send_removeUserFromDept(kDemoEnt, "1", {10006}); }));
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_REMOVED, kDemoEnt));
    EXPECT_EQ(member_of(department("1"), 10006), nullptr);
    // Back from 8 to 7, as 10007 is still in the department further down; its removal brings 6
    // again.
    EXPECT_EQ(shown_text(department("1")), L"研发部 (7)");
    ASSERT_TRUE(admin([](EnterClient& c) { c.send_removeUserFromDept(kDemoEnt, kInfraDept, {10007}); }));
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_REMOVED, kDemoEnt));
    EXPECT_EQ(shown_text(department(kPlatformDept)), L"平台组 (1)");
    EXPECT_EQ(shown_text(department("1")), L"研发部 (6)");
    // The last of the three memberships is taken out as well, which leaves the store as the test
    // found it.
    ASSERT_TRUE(admin([](EnterClient& c) { c.send_removeUserFromDept(kDemoEnt, "0", {10008}); }));
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_REMOVED, kDemoEnt));
    EXPECT_EQ(member_of(root(kDemoEnt), 10008), nullptr);
}

TEST_F(Changes, AMemberLeavingTheEnterpriseLosesEveryRow) {
    expand(root(kDemoEnt));
    expand(department("1"));
    expand(department(kPlatformDept));
    ASSERT_EQ(each_row_of(10002, [](member_row&) {}), 2u);
    // The test sends this event itself, so the service's store keeps the user and there is nothing
    // to undo.
    send(ev::EVT_ENT_MEMBER_REMOVED, kDemoEnt, 10002, ev::type_data);
    EXPECT_EQ(each_row_of(10002, [](member_row&) {}), 0u);
    EXPECT_EQ(member_of(department("1"), 10002), nullptr);
    EXPECT_EQ(member_of(department(kPlatformDept), 10002), nullptr);
    // 10001 does have a row, so the count of 1 shows that the event was ignored for its enterprise
    // id 0 and not for want of a match.
    send(ev::EVT_ENT_MEMBER_REMOVED, 0, 10001, ev::type_data);
    EXPECT_EQ(each_row_of(10001, [](member_row&) {}), 1u) << "no enterprise: nothing happens";
}

TEST_F(Changes, ARenamedDepartmentIsShownWithItsNewName) {
    expand(root(kDemoEnt));
    // Changes the name in the cache alone; the row takes it over when the event names the
    // department.
    const auto rename = [](const wchar_t* name) {
        qel::glb::ienterprise_mgr* ents = data().enterprise_mgr.get();
        ents->lock();
        qel::kx::interface_lock guard(ents);
        ents->get_ent(kDemoEnt, false)->get_dep_info(L"2", false)->set_name(name);
    };
    rename(L"市场营销部");
    qel::kx::iface_holder<qel::kx::istr> id(new qel::kx::str_impl(L"2"));
    // The holder keeps the id alive for both sends, which pass it as a bare pointer.
    send(ev::EVT_ENT_DEPT_INFO_CHANGED, kDemoEnt, reinterpret_cast<intptr_t>(id.get()));
    EXPECT_EQ(shown_text(department("2")), L"市场营销部 (4)");
    rename(L"市场部");
    send(ev::EVT_ENT_DEPT_INFO_CHANGED, kDemoEnt, reinterpret_cast<intptr_t>(id.get()));
    EXPECT_EQ(shown_text(department("2")), L"市场部 (4)");
}

TEST_F(Changes, AParentLoopInTheCacheEndsTheWalksUpward) {
    // a1 and a2 name each other as parent; neither row is shown.
    const auto parents = [](const wchar_t* first, const wchar_t* second) {
        qel::glb::ienterprise_mgr* ents = data().enterprise_mgr.get();
        ents->lock();
        qel::kx::interface_lock guard(ents);
        qel::glb::ienterprise_info* ent = ents->get_ent(kEntA, false);
        ent->get_dep_info(L"a1", false)->set_parent_id(first);
        ent->get_dep_info(L"a2", false)->set_parent_id(second);
    };
    // From a1 the way up now runs a1, a2, a1 and never reaches the root, so a walk that waits for
    // the root would not end.
    parents(L"a2", L"a1");
    auto member = std::make_shared<parlo::types::DeptMemberInfo>();
    member->enterId = kEntA;
    member->deptId = L"a1";
    member->userNumber = 10005;
    qel::kx::event_param payload;
    payload.shared1 = member;
    // A new member makes the counts go up from a1, the first walk into the loop. The payload goes
    // straight to the plug-in, with no request to the service.
    EXPECT_EQ(plugin().on_event(ev::type_service, ev::EVT_ENT_DEPT_MEMBER_ADDED, kEntA, 0, &payload), 0);
    // The second walk: the path to a1 is looked up through its parents. Getting past the pump is
    // the check itself.
    UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_SHOW_DEPARTMENT, kEntA, 0,
                                                std::make_shared<std::wstring>(L"a1"));
    ASSERT_TRUE(uitest::pump_posted());
    // Both departments go back directly below the root, as other tests list them there.
    parents(L"0", L"0");
}

TEST_F(Changes, DepartmentsComeGoAndMove) {
    expand(root(kDemoEnt));
    ASSERT_TRUE(admin([](EnterClient& c) { c.send_addDepartment(kDemoEnt, "3", "档案室", 1, ""); }));
    ASSERT_TRUE(deliver(ev::EVT_GET_DEPARTMENT_INFO_RESULT, kDemoEnt));
    // Read from the store after the event, as the request does not return the new id.
    const std::string archive = department_named("档案室");
    ASSERT_FALSE(archive.empty());
    department_node* added = department(archive.c_str());
    ASSERT_NE(added, nullptr) << "below the shown 行政部, expanded or not";
    // The node must hang below 行政部 itself and not merely be found somewhere in the enterprise.
    EXPECT_EQ(added->parent, department("3"));
    EXPECT_EQ(added->text(), L"档案室 (0)");

    // Moved below marketing: the record comes again with its new parent; the shown row is kept.
    ASSERT_TRUE(admin([&](EnterClient& c) { c.send_transferDepartment(kDemoEnt, archive, "2", 0); }));
    ASSERT_TRUE(deliver(ev::EVT_GET_DEPARTMENT_INFO_RESULT, kDemoEnt));
    EXPECT_EQ(department(archive.c_str())->text(), L"档案室 (0)") << "a shown row is refreshed";

    // The removal is part of the test and also takes the added department out of the store.
    ASSERT_TRUE(admin([&](EnterClient& c) { c.send_removeDepartment(kDemoEnt, archive); }));
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_REMOVED, kDemoEnt));
    EXPECT_EQ(department(archive.c_str()), nullptr);
    // The department was empty, so the three counts are those from before it came.
    EXPECT_EQ(shown(root(kDemoEnt)), (texts{L"研发部 (6)", L"市场部 (4)", L"行政部 (3)", L"测试用户"}));
}

TEST_F(Changes, ReorderingRebuildsTheDepartmentOrTheWholeEnterprise) {
    expand(root(kDemoEnt));
    expand(department("1"));
    expand(department("2"));
    // The new sort value 9 moves 张伟 from the first member to the last; the others keep their
    // order.
    loopback::sort_department_members(store(), signed_in().bridge.enter_switches(), kDemoEnt, "1",
                                      {{10001, 9}});
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_SORT_UPDATE, kDemoEnt));
    EXPECT_EQ(shown(department("1")), (texts{L"平台组 (1)", L"王芳", L"李娜", L"刘洋", L"陈静", L"张伟"}));
    EXPECT_TRUE(department("2")->expanded) << "nothing else is collapsed";
    EXPECT_EQ(children(department("2")), 4u);

    // Departments below research: only that department is built again.
    department_node* marketing = department("2");
    // A single child is given a new value, so no visible order changes. What counts is how far the
    // rebuilding reaches, and the 市场部 node's address tells.
    loopback::sort_departments(store(), signed_in().bridge.enter_switches(), kDemoEnt, "1",
                               {{kPlatformDept, 7}});
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_SORT_UPDATE, kDemoEnt));
    EXPECT_EQ(department("2"), marketing);
    // Below the root: the whole enterprise is rebuilt from the cache.
    loopback::sort_departments(store(), signed_in().bridge.enter_switches(), kDemoEnt, "0", {{"3", 0}});
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_SORT_UPDATE, kDemoEnt));
    // The rebuilt root may be empty for a while after the event. It is asked for again in each
    // round, because the rebuild may replace the node.
    ASSERT_TRUE(uitest::pump_until([] { return children(root(kDemoEnt)) > 0; }));
    // Value 0 puts 行政部 ahead of the other departments, while the member still follows all of them.
    EXPECT_EQ(shown(root(kDemoEnt)), (texts{L"行政部 (3)", L"研发部 (6)", L"市场部 (4)", L"测试用户"}));

    // Puts 行政部 back in third place, and the next call puts 张伟 back in front. Both events are
    // awaited, so they cannot arrive in the middle of a later test.
    loopback::sort_departments(store(), signed_in().bridge.enter_switches(), kDemoEnt, "0", {{"3", 3}});
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_SORT_UPDATE, kDemoEnt));
    loopback::sort_department_members(store(), signed_in().bridge.enter_switches(), kDemoEnt, "1",
                                      {{10001, 1}});
    ASSERT_TRUE(deliver(ev::EVT_ENT_DEPT_MEMBER_SORT_UPDATE, kDemoEnt));
}

}  // namespace
}  // namespace org_test

// The enterprise selector of the main window's title bar over the real global data: row order,
// updates from the bridge's events, the "computer" button and the pages it opens.
#include <QString>
#include <optional>
#include <parlo/service/result/enterprise_results.h>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/combo_ent_item.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "main_window_tree.h"
#include "test_folders.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/label.h"
#include "uilib/language.h"
#include "uilib/log.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"
#include "uitest/ui_driver.h"

using namespace ferlo;
namespace events = qel::kx::events;

namespace {

// Drives the title bar's enterprise selector by putting records in the global data, then either
// calling the window directly or sending the event that announces the change. The results are read
// from the combo's rows, the title page, the log and the calls recorded by the plug-ins. Records
// go in first, because the window refuses to list an id the data does not hold. Recorded calls add
// up over a test, so a later expected count includes the earlier steps.
constexpr uint32_t kA = 101, kB = 102, kC = 103;

class EntSelector : public MainWindowTree {
protected:
    // An enterprise of the user's in the global data; `identity` makes a member record of the user.
    void add_ent(uint32_t id, const wchar_t* name, int32_t joined, int32_t creator = 1,
                 std::optional<int32_t> identity = std::nullopt) {
        qel::glb::ienterprise_info* ent = data().enterprise_mgr->add_ent(id, true);
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_NE(ent, nullptr);
        ent->set_ent_id(static_cast<int32_t>(id));
        ent->set_full_name(name);
        ent->set_join_time(joined);
        // The default creator, 1, stands for somebody other than the signed-in user, so such an
        // enterprise is not managed through its creator.
        ent->set_user_create_number(creator);
        // No identity and identity 0 are different cases: without one there is no member record
        // and ManageEnt gives -1, while a member of identity 0 gives 0.
        if (identity) {
            qel::glb::iemployee_info* member = ent->add_emp(kMe, nullptr, 0, *identity, L"", nullptr);
            ASSERT_NE(member, nullptr);
            member->set_identity(*identity);
        }
    }
    // A, B (the master) and C, joined at 100, 300 and 200.
    void add_three() {
        add_ent(kA, L"Alpha", 100);
        add_ent(kB, L"Beta", 300);
        add_ent(kC, L"Gamma", 200);
        // Beta joined last, at 300, so by join time alone it would be the bottom row; only being
        // the master can put it first.
        data().enterprise_mgr->set_master_ent(static_cast<int32_t>(kB));
    }
    UiLib::CComboUI& combo() { return *dynamic_cast<UiLib::CComboUI*>(find(L"cmb_ent")); }
    std::vector<std::wstring> rows() {
        // Names are read from the row items in display order, so a comparison checks both content
        // and order.
        std::vector<std::wstring> names;
        for (int i = 0; i < combo().GetCount(); ++i)
            names.push_back(dynamic_cast<ComboEntItem*>(combo().GetItemAt(i))->GetEntName());
        return names;
    }
    int title_page() { return dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_title"))->GetCurSel(); }
    bool computer_shown() { return find(L"computer")->IsVisible(); }
    // Carries no shared payload and a zero last argument. The tests look at the result straight
    // after the call, without pumping, so they rely on the event being handled before SendEvent
    // returns.
    void send(int32_t id, UiLib::WPARAM wparam = 0) { get_main_event_center().SendEvent(id, wparam, 0); }
};

}  // namespace

TEST_F(EntSelector, RowsPutTheMasterFirstThenAscendingJoinTimeWhateverTheOrderAdded) {
    add_three();
    const std::vector<std::wstring> expected{L"Beta", L"Alpha", L"Gamma"};
    // For the order C, A, B: Gamma is alone, Alpha (100) goes before Gamma (200), then Beta, the
    // master, goes above both.
    for (const std::vector<uint32_t>& order :
         {std::vector<uint32_t>{kA, kB, kC}, {kC, kA, kB}, {kB, kC, kA}, {kA, kC, kB}}) {
        SCOPED_TRACE(testing::Message() << order[0] << " " << order[1] << " " << order[2]);
        // Only the rows are dropped; the records and the master stay in the data for the next
        // order.
        combo().RemoveAll();
        for (uint32_t id : order) window->AddComboEnt(static_cast<int>(id));
        EXPECT_EQ(rows(), expected);
        window->AddComboEnt(static_cast<int>(kA));
        EXPECT_EQ(rows(), expected) << "an enterprise listed already changes nothing";
    }
    // Delta ties with Gamma at 200. With equal times the result depends on which was added first,
    // unlike the distinct times above.
    add_ent(104, L"Delta", 200);
    window->AddComboEnt(104);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Beta", L"Alpha", L"Delta", L"Gamma"}))
        << "an equal join time goes before the listed one";
    window->AddComboEnt(999);
    EXPECT_TRUE(logged("dlg_ferlo_main::AddComboEnt(): ent[999] not exist"));
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(EntSelector, FillingSelectsTheFirstRowAndRemovingRowsFallsBackToPageZero) {
    // This first load with id 0 is the baseline for the count of 2 expected once the last row is
    // gone.
    EXPECT_EQ(recorded("discovery.dll load_workdesk 0"), 1u) << "no enterprise at the window's start";
    add_three();
    send(events::EVT_GET_USER_ENTS_SUCCESS);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Beta", L"Alpha", L"Gamma"}));
    EXPECT_EQ(combo().GetCurSel(), 0);
    EXPECT_EQ(combo().GetText(), L"Beta");
    EXPECT_EQ(combo().GetToolTip(), L"Beta");
    EXPECT_EQ(recorded("discovery.dll load_workdesk 102"), 1u);

    // Row 2 is Gamma, so choosing it loads the desk of 103.
    combo().SelectItem(2);
    EXPECT_EQ(recorded("discovery.dll load_workdesk 103"), 1u);
    // Alpha sits above the chosen Gamma, so Gamma moves from index 2 to 1: the choice follows the
    // row, not the index.
    send(events::EVT_ENT_REMOVED, kA);
    EXPECT_EQ(combo().GetCurSel(), 1) << "removing another row keeps the choice";
    send(events::EVT_ENT_REMOVED, kC);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Beta"}));
    EXPECT_EQ(combo().GetCurSel(), 0) << "removing the chosen row chooses the first";

    // Page 1 is chosen by hand so that the 0 expected below has to come from removing the last
    // row.
    dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_title"))->SelectItem(1);
    send(events::EVT_ENT_REMOVED, kB);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(title_page(), 0);
    EXPECT_EQ(recorded("discovery.dll load_workdesk 0"), 2u);

    send(events::EVT_GET_USER_ENTS_FAILED);
    EXPECT_EQ(title_page(), 0);
}

TEST_F(EntSelector, LeftEnterprisesAndRenamesPatchTheRows) {
    add_three();
    send(events::EVT_GET_USER_ENTS_SUCCESS);
    auto* left = new qel::kx::ivec_uint32_impl;
    left->push_back(kA);
    left->push_back(kB);
    // The event carries a bare address, so the pointer is converted to the interface type first;
    // the list must stay alive until the handlers are done, hence the release after the send.
    send(events::EVT_ENTS_REMOVED, reinterpret_cast<UiLib::WPARAM>(static_cast<qel::kx::ivec_uint32*>(left)));
    left->release();
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Gamma"}));
    EXPECT_EQ(combo().GetCurSel(), 0);

    // The new name exists only in this payload; the record in the global data still says Gamma.
    // The row can show it only by taking it from the event.
    auto fetched = std::make_shared<parlo::service::result::EnterInfoResult>();
    fetched->result.enterName = L"Gamma Renamed";
    qel::kx::event_param payload;
    payload.shared1 = fetched;
    get_main_event_center().SendEvent(events::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, kC, 0,
                                      std::make_shared<qel::kx::event_param>(payload));
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Gamma Renamed"}));
    EXPECT_EQ(combo().GetText(), L"Gamma Renamed") << "the chosen row's name shows in the combo";

    // The same event without its payload is logged and leaves the name alone, as the last check of
    // this test confirms.
    send(events::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, kC);
    EXPECT_TRUE(logged(
        "dlg_ferlo_main::OnEventUpdateComboEnt(): WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS lpParam null"));

    // Only Alpha's row was removed, not its record. The event lists it again by join time, 100
    // before 200, and Gamma's row keeps the name it got from the payload.
    add_ent(kA, L"Alpha", 100);
    send(events::EVT_GET_ENT_FULL_SUCCESS, kA);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"Alpha", L"Gamma Renamed"}));
}

TEST_F(EntSelector, ComputerShowsForEnterprisesTheUserCreatedOrManages) {
    struct which {
        const char* label;
        int32_t creator;
        std::optional<int32_t> identity;
        // The expected ManageEnt result: 2 for the creator, otherwise the member's identity, or -1
        // with neither. Only 1 and 2 show the button, so identity 3 does not count as managing.
        int manage;
    };
    // The address has to be set for all these cases, since an empty one hides the button whatever
    // the user's role.
    set_web_url(L"pc_eos_url", L"http://eos.example/desk");
    for (const which& each :
         {which{"creator without member record", static_cast<int32_t>(kMe), std::nullopt, 2},
          which{"member of identity 0", 1, 0, 0}, which{"member of identity 1", 1, 1, 1},
          which{"member of identity 3", 1, 3, 3}, which{"not a member", 1, std::nullopt, -1}}) {
        SCOPED_TRACE(each.label);
        // Each case starts without enterprises, so the managed count can only be 0 or 1.
        data().enterprise_mgr->clear();
        add_ent(kA, L"Alpha", 100, each.creator, each.identity);
        EXPECT_EQ(window->ManageEnt(static_cast<int>(kA)), each.manage);
        send(events::EVT_GET_ENT_USER_INFO_RESULT);
        EXPECT_EQ(computer_shown(), each.manage == 1 || each.manage == 2);
        EXPECT_EQ(window->count_managed_ents(), each.manage == 1 || each.manage == 2 ? 1 : 0);
    }
    // An unknown id gives the same -1 as an enterprise the user is not in; the log line tells of
    // the failed lookup.
    EXPECT_EQ(window->ManageEnt(555), -1);
    EXPECT_TRUE(logged("dlg_ferlo_main::ManageEnt get_ent failed, nEntId=555!"));

    // Without the work page the button has nothing behind it: it stays hidden for a managed one.
    set_web_url(L"pc_eos_url", L"");
    data().enterprise_mgr->clear();
    // The same enterprise as in the first case above, which showed the button, so only the empty
    // address can hide it now.
    add_ent(kA, L"Alpha", 100, static_cast<int32_t>(kMe), std::nullopt);
    send(events::EVT_GET_ENT_USER_INFO_RESULT);
    EXPECT_FALSE(computer_shown());
    send(events::EVT_GET_ENT_FULL_SUCCESS, kA);
    EXPECT_FALSE(computer_shown());
}

TEST_F(EntSelector, ComputerOpensTheWorkPageOfTheChosenEnterpriseAndCancelOpensNothing) {
    set_web_url(L"pc_eos_url", L"http://eos.example/desk");
    add_ent(kA, L"Alpha", 100, static_cast<int32_t>(kMe));
    send(events::EVT_GET_USER_ENTS_SUCCESS);
    ASSERT_TRUE(computer_shown());
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language"), L"2052");
    EXPECT_EQ(find(L"computer")->GetToolTip().str(), L"管理企业") << "the button says what it opens";
    dynamic_cast<UiLib::CTabLayoutUI*>(find(L"tab_title"))->SelectItem(1);
    // The variable stands in for the user's pick in the enterprise chooser; unset, it acts as a
    // cancel and the click ends with enterprise id 0.
    unsetenv("HOST_TEST_CHOSEN_ENT");
    ASSERT_TRUE(uitest::click(*window, pm(), L"computer"));
    ASSERT_TRUE(uitest::pump_until([&] { return logged("click computer enterId is 0!"); }));
    EXPECT_EQ(recorded("peoplepane.dll select_enterprise parent=1"), 1u);
    EXPECT_EQ(recorded("browser.dll open_url_ex"), 0u);

    setenv("HOST_TEST_CHOSEN_ENT", "101", 1);
    ASSERT_TRUE(uitest::click(*window, pm(), L"computer"));
    // The pick has to be read during the click, because the variable is gone before the wait for
    // the browser begins.
    unsetenv("HOST_TEST_CHOSEN_ENT");
    ASSERT_TRUE(uitest::pump_until([&] { return recorded("browser.dll open_url_ex") > 0; }));
    EXPECT_EQ(tree.record_starting("browser.dll open_url_ex")[0],
              "browser.dll open_url_ex http://eos.example/desk 0 101 0 1");
}

TEST_F(EntSelector, MenusOpenTheCreateJoinAndPasswordPagesWhenConfigured) {
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language"), L"2052");
    std::vector<std::wstring> boxes;
    // The sink writes into the local vector, so it is taken off again before the test can end.
    UiLib::SetLogSink([&](const std::wstring& line) {
        if (line.starts_with(L"message box [")) boxes.push_back(line);
    });
    // With the built-in page off, creating an enterprise depends on a configured address, and none
    // is set yet.
    data().cfg_read_mgr->create_ent_page_native = 0;
    window->OnMenuItemClick(L"menu_create_ent");
    window->OnMenuItemClick(L"menu_join_ent");
    window->OnMenuItemClick(L"menu_head_modify_pwd");
    UiLib::SetLogSink({});
    EXPECT_TRUE(logged("dlg_ferlo_main::OnMenuCreateEnt(): url[pc_creat_organization_url] empty"));
    EXPECT_TRUE(logged("dlg_ferlo_main::OnMenuJoinEnt(): url[pc_join_organization_url] empty"));
    EXPECT_EQ(recorded("homeview.dll show_web_page"), 0u);
    // Without a page the user is told which one the service does not offer.
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& [box, page] : {std::pair{0, L"创建企业"}, std::pair{1, L"加入企业"}, std::pair{2, L"修改密码"}})
        EXPECT_TRUE(boxes[box].starts_with(std::wstring(L"message box [") + page + L"] 服务没有提供这个页面"))
            << QString::fromStdWString(boxes[box]).toStdString();

    set_web_url(L"pc_creat_organization_url", L"http://web.example/create");
    set_web_url(L"pc_join_organization_url", L"http://web.example/join");
    set_web_url(L"pc_modify_pwd_url", L"http://web.example/pwd");
    set_web_url(L"pc_bug_feedback_v2_url", L"http://web.example/bug");
    // The two create entries each open the create page and joining opens its own, which makes
    // three homeview calls; the password page goes to the browser plug-in instead.
    for (const wchar_t* item :
         {L"menu_create_ent", L"menu_create_join_ent", L"menu_join_ent", L"menu_head_modify_pwd"})
        window->OnMenuItemClick(item);
    find(L"feedback")->SetVisible(true);
    ASSERT_TRUE(uitest::click(*window, pm(), L"feedback"));
    ASSERT_TRUE(uitest::pump_until([&] { return recorded("browser.dll open_url_ex") > 0; }));
    EXPECT_EQ(tree.record_starting("homeview.dll"),
              (std::vector<std::string>{"homeview.dll show_web_page http://web.example/create",
                                        "homeview.dll show_web_page http://web.example/create",
                                        "homeview.dll show_web_page http://web.example/join"}));

    // Changed while the window is open: the setting takes effect at the next menu click.
    data().cfg_read_mgr->create_ent_page_native = 1;
    for (const wchar_t* item : {L"menu_create_ent", L"menu_create_join_ent", L"menu_join_ent"})
        window->OnMenuItemClick(item);
    EXPECT_EQ(recorded("homeview.dll show_create_ent"), 2u) << "both create entries open the built-in page";
    EXPECT_EQ(recorded("homeview.dll show_web_page http://web.example/join"), 2u)
        << "joining is always the web page";
    // The whole browser list is compared, so it also shows that the second round of menu clicks
    // opened nothing there.
    EXPECT_EQ(tree.record_starting("browser.dll"),
              (std::vector<std::string>{"browser.dll show_url ferlo_main http://web.example/pwd 443 362",
                                        "browser.dll open_url_ex http://web.example/bug 0 -1 0 0"}));
}

TEST(ComboEntItemRow, NameSetBeforeTheFirstInitShowsAndLongNamesEndInAnEllipsis) {
    ComboEntItem row(7, L"Old");
    // There is no label yet, so the row itself must hold the new name until DoInit builds the
    // label from it.
    row.SetEntName(L"New");
    EXPECT_EQ(row.GetText(), L"New");
    EXPECT_EQ(row.name_label(), nullptr);
    row.DoInit();
    ASSERT_NE(row.name_label(), nullptr);
    EXPECT_EQ(row.name_label()->GetText(), L"New");
    row.DoInit();
    EXPECT_EQ(row.GetCount(), 1) << "a second init builds nothing";
    EXPECT_EQ(row.name_label()->GetFixedWidth(), 250);
    // Eighty characters in a label 250 wide leave about 3 units each, far too few to fit.
    const std::wstring long_name(80, L'企');
    row.SetEntName(long_name);
    EXPECT_EQ(row.name_label()->GetToolTip(), long_name) << "the tooltip holds the whole name";
    EXPECT_NE(row.name_label()->GetTextStyle() & UiLib::DT_END_ELLIPSIS, 0u);
}

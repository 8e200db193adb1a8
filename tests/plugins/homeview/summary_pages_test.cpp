// The contact, department and device pages over the real global data: the person record's rows
// and buttons, the department's path, counts, group and web site, the history tabs with recording
// panels of the chat and popkit plug-ins, and the create-enterprise page made anew.
#include <QString>
#include <uilib/button.h>
#include <uilib/desktop_open.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/log.h>
#include <uilib/tab_layout.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "homeview/contact_item.h"
#include "homeview/dlg_create_ent.h"
#include "homeview/dlg_depart_abstract.h"
#include "homeview/dlg_depart_panel.h"
#include "homeview/dlg_device_panel.h"
#include "homeview/dlg_impl.h"
#include "homeview/dlg_single_abstract.h"
#include "homeview/dlg_single_panel.h"
#include "homeview/web_ctrl.h"
#include "homeview_fixture.h"
#include "interface/directory_interface.h"
#include "interface/event_param.h"
#include "interface/istr.h"
#include "test_folders.h"
#include "windows/recording_page.h"

namespace {

using namespace qel::homeview;

// Every enterprise and department page here belongs to this enterprise. The id also stands written
// out as 300 in the expected log line and open_url_ex lines, so a change has to reach those
// strings too.
constexpr uint32_t kEnt = 300;

// A field with no value is an empty string, never null: put() reads the first character of the
// enterprise numbers and assigns the others as they are.
struct person {
    uint32_t user;
    const wchar_t* name;
    const wchar_t* signature;
    const wchar_t* mobile;       // the user record's
    const wchar_t* phone;        // the user record's
    // One non-empty number of these two is enough for put() to add an employee record.
    const wchar_t* ent_mobile;   // the enterprise's employee record's
    const wchar_t* ent_phone;
};

// One contact_item as the page lists it. The defaulted comparison lets a whole list be checked at
// once, order and gap rows included.
struct row {
    int32_t type;
    std::wstring value;
    bool operator==(const row&) const = default;
};

// Each test shows a page through home() or the page itself and reads its controls by name. What
// leaves the page lands in one of three records: pages_ for browser controls, opened_ for the
// desktop opener and record_.lines for requests to other plug-ins.
class SummaryPagesTest : public HomeviewTest {
protected:
    void SetUp() override {
        HomeviewTest::SetUp();
        // Set before regist(), so that a browser control made during registration would be
        // recorded as well; the last test relies on that to prove there is none.
        previous_factory_ = web_ctrl::set_control_factory([this] { return new recording_page(pages_); });
        // The URL is only noted and the call answers true, so a click on a web site starts nothing
        // on the machine that runs the test.
        previous_opener_ = UiLib::SetDesktopOpener([this](const std::wstring& url) {
            opened_.push_back(url);
            return true;
        });
        regist();
        ent_ = data().enterprise_mgr->add_ent(kEnt, false);
        ASSERT_NE(ent_, nullptr);
        ent_->set_full_name(L"示例科技");
        // The root department gets no name, and the paths expected below begin with its child.
        root_ = ent_->add_dep(L"0", nullptr, nullptr);
    }
    void TearDown() override {
        // The base goes down first, with the recording hooks still in place. Both hooks capture
        // this fixture, so they must be replaced before it is destroyed.
        HomeviewTest::TearDown();
        UiLib::SetDesktopOpener(previous_opener_);
        web_ctrl::set_control_factory(previous_factory_);
    }

    // Fills a user record and, where an enterprise number is given, an employee record under the
    // root department. A failed ASSERT leaves only this function; the calling test runs on.
    void put(const person& who) {
        qel::glb::iuser_info* user = nullptr;
        ASSERT_TRUE(data().root->create_user_info(&user));
        user->user_id = who.user;
        user->nickname->assign(who.name);
        user->signature->assign(who.signature);
        user->bind_mobile->assign(who.mobile);
        user->tel_fix_home->assign(who.phone);
        data().user_lst_mgr->put_user(who.user, user);
        // Gives up the reference that create_user_info handed out; from here on the record is
        // reached through the user list.
        user->release();
        // Without an enterprise number the user stays out of the enterprise, so the page has to
        // manage with the user record alone.
        if (!*who.ent_mobile && !*who.ent_phone) return;
        qel::glb::iemployee_info* employee = ent_->add_emp(who.user, root_, 0, 0, L"", nullptr);
        ASSERT_NE(employee, nullptr);
        employee->set_mobile(who.ent_mobile);
        employee->set_tel_office(who.ent_phone);
    }
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value; on
    // failure the caller gets null.
    qel::glb::idepart_info* depart(const wchar_t* id, qel::glb::idepart_info* parent, const wchar_t* name) {
        qel::glb::idepart_info* made = ent_->add_dep(id, parent, nullptr);
        EXPECT_NE(made, nullptr);
        if (made) made->set_name(name);
        return made;
    }
    // Hands an event straight to the plug-in, as its host would. In the calls below wparam carries
    // the id of the user, group or enterprise concerned.
    void send(int32_t id, uintptr_t wparam, intptr_t lparam = 0, qel::kx::event_param* param = nullptr) {
        plugin_->on_event(0, id, static_cast<intptr_t>(wparam), lparam, param);
    }
    // Pumping after the layout lets the work it posted finish before the test looks at controls or
    // records.
    void layout() {
        window_->TestWindow::GetPaintManager().UpdateLayout();
        ASSERT_TRUE(uitest::pump_posted());
    }
    // Null when the page has no control of that name or it is not a T, so T has to fit the skin's
    // element.
    template <typename T = UiLib::CControlUI>
    static T* in(UiLib::IVirtualWindow& page, const wchar_t* name) {
        return dynamic_cast<T*>(page.GetRoot()->FindControl(name));
    }
    dlg_single_abstract& contact() { return *container()->user_page()->summary(); }
    dlg_depart_abstract& department() { return *container()->depart_page()->summary(); }
    // Children of the list that are not contact items are passed over; the others keep their order
    // on the page.
    std::vector<row> rows() {
        std::vector<row> found;
        auto* list = in<UiLib::CContainerUI>(contact(), L"single_contact_list");
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* item = dynamic_cast<contact_item*>(list->GetItemAt(i))) found.push_back({item->type(), item->value()});
        return found;
    }
    // Lays out and pumps after the choice, so that history panels and their recorded lines are
    // there when it returns.
    void choose(UiLib::IVirtualWindow& page, const wchar_t* option) {
        in<UiLib::COptionUI>(page, option)->Selected(true);
        layout();
    }

    qel::glb::ienterprise_info* ent_ = nullptr;
    qel::glb::idepart_info* root_ = nullptr;
    std::vector<std::wstring> pages_;
    std::vector<std::wstring> opened_;
    web_ctrl::control_factory previous_factory_;
    UiLib::DesktopOpener previous_opener_;
};

// Mobiles come first, the user record's before the employee record's, then the telephones in the
// same order. A gap row stands only between the two groups: the first case gives two mobiles, a
// gap and one telephone, the second just two telephones.
TEST_F(SummaryPagesTest, TheContactPageShowsTheRecordsEntriesAndTheButtonsThatSuitTheUser) {
    const struct {
        const char* what;
        person who;
        std::vector<row> rows;
        bool add_friend, send, empty;
    } cases[] = {
        {"two mobiles and a telephone",
         {7, L"张伟", L"专注客户端", L"13800000001", L"010-62345678", L"13900000002", L""},
         {{contact_mobile, L"13800000001"}, {contact_mobile, L"13900000002"}, {contact_gap, L""},
          {contact_phone, L"010-62345678"}},
         true, true, false},
        {"telephones only: no gap before them",
         {8, L"李娜", L"", L"", L"0755-1234", L"", L"0755-5678"},
         {{contact_phone, L"0755-1234"}, {contact_phone, L"0755-5678"}},
         true, true, false},
        {"no entries: the empty views", {9, L"王芳", L"", L"", L"", L"", L""}, {}, true, true, true},
        {"the signed-in user", {kMe, L"我", L"", L"13700000000", L"", L"", L""}, {{contact_mobile, L"13700000000"}},
         false, false, false},
    };
    // All cases go through the same contact page, so each one also checks that the state of the
    // one before is undone: the fourth follows the case with the empty views and must hide them
    // again.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        put(each.who);
        home()->show_page(std::to_wstring(each.who.user).c_str(), page_user);
        EXPECT_EQ(in(contact(), L"lab_name")->GetText().str(), each.who.name);
        EXPECT_EQ(in(contact(), L"lab_id")->GetText().str(), std::to_wstring(each.who.user));
        EXPECT_EQ(rows(), each.rows);
        EXPECT_EQ(in(contact(), L"btn_add_friend")->IsVisible(), each.add_friend);
        EXPECT_EQ(in(contact(), L"btn_send_msg")->IsVisible(), each.send);
        for (const wchar_t* part : {L"empty_contact", L"ver_empty_contact1", L"ver_empty_contact2"})
            EXPECT_EQ(in(contact(), part)->IsVisible(), each.empty) << part;
        // The line belongs to the list, so it is the exact opposite of the empty views.
        EXPECT_EQ(in(contact(), L"first_ver_line")->IsVisible(), !each.empty);
        UiLib::CControlUI* sign = in(contact(), L"lab_sign");
        // Only the first character counts: an empty signature gives the stock sentence in the
        // lighter grey on a disabled label.
        const bool signed_ = *each.who.signature;
        EXPECT_EQ(sign->GetText().str(), signed_ ? each.who.signature : L"这个人很懒，什么也没留下");
        EXPECT_EQ(sign->GetTextColor(), signed_ ? 0xff333333u : 0xff999999u);
        EXPECT_EQ(sign->IsEnabled(), signed_);
    }

    // A user nobody knows: the id for a name, the rows of the one before gone.
    home()->show_page(L"4040", page_user);
    // The last case left one mobile row on the page, so an empty list here proves that the rows
    // are cleared even when no record is found.
    EXPECT_EQ(in(contact(), L"lab_name")->GetText().str(), L"4040");
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(host_.log.count(L"dlg_single_abstract::init_info per_info is null, id = 4040"), 1);
}

TEST_F(SummaryPagesTest, TheContactPagesButtonsAskTheirPlugInsAndFollowTheFriendList) {
    put({7, L"张伟", L"", L"13800000001", L"", L"", L""});
    qel::glb::iuser_info* record = nullptr;
    ASSERT_TRUE(data().root->create_user_info(&record));
    record->user_id = 7;
    // This record is separate from the one put() gave to the user list; being in the buddy list is
    // what hides the add button.
    data().buddy_mgr->AddFriend(7, record);
    record->release();
    home()->show_page(L"7", page_user);
    UiLib::CControlUI* add = in(contact(), L"btn_add_friend");
    EXPECT_FALSE(add->IsVisible()) << "a friend";

    // This changes the data only. The page looks again when event 21242 names its own user, so the
    // event for user 8 must leave the button hidden although 7 is no friend any more.
    data().buddy_mgr->RemoveFriend(7);
    send(21242, 8);
    EXPECT_FALSE(add->IsVisible()) << "another user's removal leaves the page";
    send(21242, 7);
    EXPECT_TRUE(add->IsVisible());

    in<UiLib::CButtonUI>(contact(), L"btn_send_msg")->Activate();
    add->Activate();
    const std::vector<std::string> asked{"OpenChat 0 7 0 0", "show_search_buddy 7"};
    // The requests arrive through posted messages, hence the wait. It ends at two lines or more,
    // and the comparison after it then shows a surplus or a wrong order.
    EXPECT_TRUE(uitest::pump_until([&] { return record_.lines.size() >= asked.size(); }));
    EXPECT_EQ(record_.lines, asked);
}

TEST_F(SummaryPagesTest, HistoryTabsExistOnlyWhileChosenAndGoWithThePage) {
    put({7, L"张伟", L"", L"13800000001", L"", L"", L""});
    // Must be set before the device page is first shown: without an address the page opens at its
    // history, as the next test shows.
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_mydevice_abstract_url", L"https://device.example/d");
    home()->show_page(L"pc1", page_device);
    layout();
    dlg_device_panel& device = *container()->device_page();
    // Only the last entry is compared, because a new browser control records a home line before
    // its first load.
    EXPECT_EQ(pages_.back(), L"load https://device.example/d");

    choose(device, L"linkman_opt2");
    dlg_chat_log* first = device.histories().chat();
    ASSERT_NE(first, nullptr);
    choose(device, L"linkman_opt3");
    EXPECT_EQ(device.histories().chat(), nullptr) << "one history page at a time";
    EXPECT_NE(device.histories().files(), nullptr);
    choose(device, L"linkman_opt2");
    EXPECT_NE(device.histories().chat(), nullptr);
    EXPECT_EQ(device.histories().files(), nullptr);
    // The order matters as much as the lines: the old panel is given up before the next one is
    // made, so chat_destroy comes before file_panel and file_remove before the second chat_panel.
    // The 4 goes with a device; the contact page below records 0 with its user.
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"chat_panel 4 pc1", "chat_reload 4 pc1", "chat_destroy",
                                                       "file_panel 4 pc1", "file_reset 4 pc1", "file_remove",
                                                       "chat_panel 4 pc1", "chat_reload 4 pc1"}))
        << "the chat tab chosen again builds a new panel";

    // The device shown again with the file tab open (the container shows a device page once:
    // the page itself): the summary, the file page gone.
    choose(device, L"linkman_opt3");
    // Cleared after the file tab is open, so that the single file_remove below can come only from
    // show_device.
    record_.lines.clear();
    device.show_device(L"pc1");
    EXPECT_EQ(in<UiLib::CTabLayoutUI>(device, L"tab_device_panel")->GetCurSel(), 0);
    EXPECT_TRUE(in<UiLib::COptionUI>(device, L"linkman_opt1")->IsSelected());
    EXPECT_EQ(device.histories().files(), nullptr);
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"file_remove"}));

    // Another page: the device page's panels go.
    choose(device, L"linkman_opt2");
    record_.lines.clear();
    // The device page is merely left, not closed, and that alone has to release its chat panel.
    home()->show_page(L"7", page_user);
    layout();
    EXPECT_EQ(device.histories().chat(), nullptr);
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"chat_destroy"}));

    // The contact page shown again with its chat tab open: the summary, the panel released.
    dlg_single_panel& user = *container()->user_page();
    choose(user, L"linkman_opt2");
    EXPECT_EQ(record_.lines.back(), "chat_reload 0 7");
    // Shows the same user through home(), so a repeated id must still reset the tab and must not
    // be skipped as already shown.
    home()->show_page(L"7", page_user);
    EXPECT_EQ(in<UiLib::CTabLayoutUI>(user, L"tab_single_panel")->GetCurSel(), 0);
    EXPECT_EQ(user.histories().chat(), nullptr);
    EXPECT_EQ(record_.lines.back(), "chat_destroy");
}

// Without the service's summary page a device page offers no blank summary: it opens at the
// device's chat history.
TEST_F(SummaryPagesTest, ADevicePageWithoutItsSummaryPageOpensAtItsHistory) {
    // No summary address is set in this test, so the page hides its first option and selects tab
    // 1, the chat history.
    home()->show_page(L"pc1", page_device);
    layout();
    dlg_device_panel& device = *container()->device_page();
    EXPECT_FALSE(in(device, L"linkman_opt1")->IsVisible());
    EXPECT_EQ(in<UiLib::CTabLayoutUI>(device, L"tab_device_panel")->GetCurSel(), 1);
    EXPECT_NE(device.histories().chat(), nullptr);
    EXPECT_TRUE(pages_.empty()) << "no page loaded";
    // A repeated show sends a device page with a summary back to tab 0; here it must not, as that
    // tab would be blank.
    device.show_device(L"pc1");
    EXPECT_NE(device.histories().chat(), nullptr) << "shown again: still the history";
}

TEST_F(SummaryPagesTest, ADepartmentShowsItsPathCountsAndGroup) {
    qel::glb::idepart_info* a = depart(L"a", root_, L"总部");
    qel::glb::idepart_info* d = depart(L"d", a, L"研发中心");
    // Three direct children and the twelve users 7001 to 7012 give the 3 and the 12 in the count
    // label.
    for (int i = 0; i < 3; ++i) depart((L"s" + std::to_wstring(i)).c_str(), d, L"小组");
    for (uint32_t user = 7001; user < 7013; ++user) ASSERT_NE(ent_->add_emp(user, d, 0, 0, L"", nullptr), nullptr);
    home()->show_depart_page(kEnt, L"d", true);
    layout();
    EXPECT_EQ(home()->get_current_page(), page_department);
    EXPECT_EQ(in(department(), L"rich_dep_name")->GetText().str(), L"研发中心");
    EXPECT_EQ(in(department(), L"lbl_dep_path")->GetText().str(), L"总部 > 研发中心");
    // GetText returns the label's markup as well, so the font tags around the numbers are part of
    // the expected text.
    EXPECT_EQ(in(department(), L"lbl_dep_member_count")->GetText().str(),
              L"成员 {f 6}12{/f} 人\uFF1B下级部门 {f 6}3{/f} 个");
    EXPECT_TRUE(in(department(), L"rich_no_dep_clan")->IsVisible()) << "no group";
    EXPECT_FALSE(in(department(), L"btn_dep_im")->IsVisible());
    // A click that reaches the hidden button only logs.
    window_->TestWindow::GetPaintManager().SendNotify(in(department(), L"btn_dep_im"), L"click");
    EXPECT_EQ(host_.log.count(L"dlg_depart_abstract::OnClick(): open dep clan im failed!!! enterid: 300, depid: d"),
              1);
    // The hidden button's click wrote its log line but must not have asked for a chat.
    EXPECT_TRUE(record_.lines.empty());

    // A long path in the label's width: the dots and the path's tail, the whole path as tooltip.
    qel::glb::idepart_info* deep = d;
    std::wstring whole = L"总部 > 研发中心";
    // Each level adds 11 characters, three for the separator and eight for the name, so the path
    // under the 9 characters of the start grows to 141, too long for the label.
    for (int i = 0; i < 12; ++i) {
        const std::wstring id = L"deep" + std::to_wstring(i);
        deep = depart(id.c_str(), deep, L"客户端平台研发部");
        whole += L" > 客户端平台研发部";
    }
    home()->show_depart_page(kEnt, L"deep11", true);
    auto* path = in<UiLib::CLabelUI>(department(), L"lbl_dep_path");
    const std::wstring shown = path->GetText().str();
    // A search at position 0 only is a test for the beginning. It is an ASSERT because the next
    // line subtracts the six dots from the length.
    ASSERT_EQ(shown.rfind(L"......", 0), 0u) << "the head cut";
    // With 46 characters shown, 40 remain after the dots, and they must equal the path from
    // position 101 to its end.
    EXPECT_EQ(whole.substr(whole.size() - (shown.size() - 6)), shown.substr(6)) << "the tail kept";
    EXPECT_EQ(path->GetToolTip().str(), whole);

    // A parent cycle in the service's data ends the walk.
    qel::glb::idepart_info* x = depart(L"x", root_, L"甲");
    depart(L"y", x, L"乙");
    // Now x lies under y and y under x, so a walk up the parents never meets the root. The show
    // call returning at all is the main check; the tooltip only has to hold some path.
    x->set_parent_id(L"y");
    home()->show_depart_page(kEnt, L"y", true);
    EXPECT_EQ(in(department(), L"rich_dep_name")->GetText().str(), L"乙");
    EXPECT_FALSE(in(department(), L"lbl_dep_path")->GetToolTip().str().empty());

    // A group of the department: its button, and the chat opened by it.
    qel::glb::itribe_info* tribe = nullptr;
    ASSERT_TRUE(data().root->create_tribe_info(&tribe));
    tribe->tribe_id = 880;
    tribe->tribe_name->assign(L"研发中心群");
    tribe->tribe_type = 3;
    // The enterprise id and the department id together tie the group to department d.
    tribe->enter_id = kEnt;
    tribe->dept_id->assign(L"d");
    ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    // The page was last showing department y, so it has to be shown for d again before its group
    // can appear.
    home()->show_depart_page(kEnt, L"d", true);
    auto* chat = in<UiLib::CButtonUI>(department(), L"btn_dep_im");
    EXPECT_TRUE(chat->IsVisible());
    EXPECT_EQ(chat->GetText().str(), L"研发中心群");
    chat->Activate();
    EXPECT_TRUE(uitest::pump_until([&] { return !record_.lines.empty(); }));
    EXPECT_EQ(record_.lines, (std::vector<std::string>{"OpenChat 3 880 0 0"}));
    // The test leaves the tribe in tribe_mgr; the event with its id is enough to hide the button.
    send(21243, 880);
    EXPECT_FALSE(chat->IsVisible()) << "the group removed";
    EXPECT_TRUE(in(department(), L"rich_no_dep_clan")->IsVisible());
}

TEST_F(SummaryPagesTest, TheEnterprisesWebSiteOpensOnlyAsAWebPageAndItsUpdateTipOnlyForItself) {
    const struct {
        const wchar_t* site;
        bool opens;
    } sites[] = {
        {L"https://x.cn", true},
        {L"http://www.example.cn/about", true},
        {L"file:///x", false},
        {L"javascript:x", false},
        {L"x.cn", false},
    };
    // A site of any kind gets its button, and the address is judged at the click: only http and
    // https with their scheme written out reach the opener, so x.cn without one opens nothing.
    for (const auto& each : sites) {
        ent_->set_website(each.site);
        opened_.clear();
        home()->show_depart_page_ex(kEnt, true);
        auto* button = in<UiLib::CButtonUI>(department(), L"btn_ent_website");
        ASSERT_TRUE(button->IsVisible()) << each.site;
        button->Activate();
        EXPECT_EQ(opened_, each.opens ? std::vector<std::wstring>{each.site} : std::vector<std::wstring>{})
            << each.site;
    }
    ent_->set_website(L"");
    home()->show_depart_page_ex(kEnt, true);
    EXPECT_FALSE(in(department(), L"btn_ent_website")->IsVisible());
    EXPECT_EQ(in(department(), L"rich_ent_website")->GetText().str(), L"暂无");

    UiLib::CControlUI* tip = in(department(), L"update_ent_contain");
    // The enterprise page is on show here, so the foreign id alone must keep the tip away. The
    // next attempt has the right id but a department on show.
    home()->show_ent_update_tip(kEnt + 1);
    EXPECT_FALSE(tip->IsVisible()) << "another enterprise";
    depart(L"d", root_, L"研发中心");
    home()->show_depart_page(kEnt, L"d", true);
    home()->show_ent_update_tip(kEnt);
    EXPECT_FALSE(tip->IsVisible()) << "a department shown";
    home()->show_depart_page_ex(kEnt, true);
    home()->show_ent_update_tip(kEnt);
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(department().mode(), dlg_depart_abstract::mode_enterprise_updated);
    EXPECT_NE(in(department(), L"lbl_ent_update")->GetText().str().find(L"示例科技"), std::wstring::npos);
    // The tip stays until the enterprise is shown again: an enterprise result does not refresh.
    qel::kx::event_param param;
    // The int serves only as a non-null payload, so that the event looks like a result that
    // carries data.
    param.shared1 = std::make_shared<int>(0);
    send(24179, kEnt, 0, &param);
    EXPECT_TRUE(tip->IsVisible());
    home()->show_depart_page_ex(kEnt, true);
    EXPECT_FALSE(tip->IsVisible());
}

// An enterprise page offers only what opens something: the history tabs it keeps hidden show no
// options, 管理企业 and 发布公告 open their pages or say the service offers none.
TEST_F(SummaryPagesTest, AnEnterprisePagesEntriesOpenSomethingOrSaySo) {
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    std::vector<std::wstring> boxes;
    // Message boxes are read from their log lines. The sink refers to the local vector, so it is
    // taken off again at the end of the test.
    UiLib::SetLogSink([&](const std::wstring& line) {
        if (line.starts_with(L"message box [")) boxes.push_back(line);
    });
    home()->show_depart_page_ex(kEnt, true);
    dlg_depart_panel& panel = *container()->depart_page();
    for (const wchar_t* option : {L"opt_chat_log", L"opt_file_log"})
        EXPECT_FALSE(in(panel, option)->IsVisible()) << "a hidden tab's option";
    EXPECT_TRUE(in(panel, L"opt_abstract")->IsVisible());

    const struct {
        const wchar_t* button;
        const wchar_t* key;
        const wchar_t* page;
        const wchar_t* address;
        std::string opened;
    } entries[] = {
        {L"btn_manage_ent", L"pc_eos_url", L"管理企业", L"http://eos.example/",
         "open_url_ex http://eos.example/ 0 300 1"},
        {L"btn_publish_notice", L"pc_post_notify_url", L"发布公告", L"http://notice.example/",
         "open_url_ex http://notice.example/ 0 300 0"},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.opened);
        UiLib::CControlUI* button = in(department(), entry.button);
        ASSERT_NE(button, nullptr);
        boxes.clear();
        record_.lines.clear();
        // The first click comes with no address set: one box titled with the page's name, and no
        // request to open anything.
        button->GetManager()->SendNotify(button, L"click");
        ASSERT_EQ(boxes.size(), 1u) << "without the page";
        EXPECT_TRUE(
            boxes[0].starts_with(std::wstring(L"message box [") + entry.page + L"] 服务没有提供这个页面"))
            << QString::fromStdWString(boxes[0]).toStdString();
        EXPECT_TRUE(record_.lines.empty());
        // The page is not shown again between the clicks, so the address has to be read at the
        // click itself.
        data().web_srv_ini_op->set_string(L"DEFAULT", entry.key, entry.address);
        button->GetManager()->SendNotify(button, L"click");
        data().web_srv_ini_op->set_string(L"DEFAULT", entry.key, L"");
        // The one box is still that of the first click; the second must add none.
        EXPECT_EQ(boxes.size(), 1u) << "with the page";
        EXPECT_EQ(record_.lines, std::vector<std::string>{entry.opened});
    }
    UiLib::SetLogSink({});
}

TEST_F(SummaryPagesTest, TheCreateEnterprisePageStartsAfreshEachTime) {
    home()->show_create_ent();
    dlg_create_ent* first = container()->create_ent_page();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(home()->get_current_page(), page_create_ent);
    // Leaves traces in both places that could survive, a text and the second step, before the page
    // is asked for again.
    in(*first, L"rich_ent_full_name")->SetText(L"示例科技");
    in<UiLib::CTabLayoutUI>(*first, L"tab_create_ent")->SelectItem(1);
    home()->show_create_ent();
    // Fetched anew, since the earlier pointer may not outlive the second show.
    dlg_create_ent* second = container()->create_ent_page();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(in(*second, L"rich_ent_full_name")->GetText().str().empty());
    EXPECT_EQ(in<UiLib::CTabLayoutUI>(*second, L"tab_create_ent")->GetCurSel(), 0);

    // "join" is not offered: its message shows and hides after 3 s.
    UiLib::SetTimerScale(0.01);
    // At a scale of 0.01 the 3 s last about 30 ms, well within the wait below. The scale holds for
    // the whole library, so it is set back to 1.0 afterwards.
    in<UiLib::CButtonUI>(*second, L"btn_join_ent")->Activate();
    UiLib::CControlUI* error = in(*second, L"lbl_err");
    EXPECT_TRUE(error->IsVisible());
    EXPECT_FALSE(error->GetText().str().empty());
    EXPECT_TRUE(uitest::pump_until([&] { return !error->IsVisible(); }, 2000));
    UiLib::SetTimerScale(1.0);
}

}  // namespace

// The web pages of the main area make their browser control (and so start the engine) only once a
// page is shown: a signed-in client at its main window has none. A page loaded while its tab is
// hidden is made when the tab is painted.
TEST_F(SummaryPagesTest, TheWebPagesMakeNoBrowserUntilAPageIsShown) {
    // With an address at hand a device page that made its browser too early would have something
    // to load and would show up in pages_.
    data().web_srv_ini_op->set_string(L"DEFAULT", L"pc_mydevice_abstract_url", L"https://device.example/d");
    layout();
    (void)uitest::grab(*window_);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(pages_, std::vector<std::wstring>{}) << "browser controls of the registered main area";
    EXPECT_EQ(container()->web_page()->browser(), nullptr);

    // Loaded while hidden: nothing until its tab shows and paints.
    container()->web_page()->load_url(L"https://pages.example/hidden");
    (void)uitest::grab(*window_);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(pages_, std::vector<std::wstring>{});
    // Selects the tab directly, not through show_web_page, so the painting that follows is what
    // makes the control and loads the address kept since load_url.
    tabs()->SelectItem(page_web);
    layout();
    (void)uitest::grab(*window_);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(pages_, (std::vector<std::wstring>{L"home ", L"load https://pages.example/hidden"}));
    ASSERT_NE(container()->web_page()->browser(), nullptr);

    // Shown pages are made at once and keep their control.
    home()->show_web_page(L"https://pages.example/next");
    // Neither layout nor pump stands between the call and this check, so a page on show has to
    // load at once.
    EXPECT_EQ(pages_.back(), L"load https://pages.example/next");
    pages_.clear();
    home()->show_page(L"pc1", page_device);
    // The device page has a browser control of its own, hence a new home line before the load.
    EXPECT_EQ(pages_, (std::vector<std::wstring>{L"home ", L"load https://device.example/d"}));
}

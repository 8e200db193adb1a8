// The person and enterprise pages of the user card over the real global data and the bridge's own
// facades at the loopback service: the own card's person save (refused input, nothing changed,
// one field changed reaching the service, the service's refusal), the enterprise page's
// departments and the birthday chooser's days.
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/dispatcher.h>
#include <uilib/log.h>
#include <uilib/message_box.h>
#include <uilib/tab_layout.h>
#include <optional>
#include <uitest/language_override.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "picker_fixture.h"
#include "popkit/dlg_info_card_impl.h"
#include "popkit/dlg_info_single.h"
#include "popkit/enterprise_pages.h"
#include "popkit/frame_popup_date.h"
#include "popkit/person_pages.h"
#include "test_folders.h"

namespace {

using popkit_test::PickerTest;
namespace ev = qel::kx::events;

// Runs while the program's globals are initialised, before a test's SetUp. The comma expression
// makes the call and yields true; the constant exists only to have the call made.
const bool kPersonPagesRealFacades = (PickerTest::use_real_facades(), true);

// Adds to the picker fixture a record of the log's lines, which is how the tests read the messages
// shown to the user, and helpers that open a card, click in it and count the service's calls.
class PersonPages : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        UiLib::SetLogSink([this](const std::wstring& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture can go; lines logged
        // while the cards close are not recorded.
        UiLib::SetLogSink({});
        for (UiLib::HWND card : UiLib::FindWindows(L"dlg_info_single")) UiLib::SendMessage(card, UiLib::WM_CLOSE);
        // Waits until no card is left, so that the next test's search by window name cannot find
        // an old one, and the base fixture is torn down with no card open.
        EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"dlg_info_single").empty(); }));
        PickerTest::TearDown();
    }
    // The card is looked up by window name after its posted work has run. The result is null when
    // there is no such window or it is of another type, so callers check it before use.
    qel::popkit::dlg_info_single* open_card(const std::wstring& id) {
        EXPECT_TRUE(cards_.show_user_card(id.c_str(), 0));
        settle();
        return dynamic_cast<qel::popkit::dlg_info_single*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_info_single")));
    }
    // Runs what the card's handlers posted so far.
    static void settle() { ASSERT_TRUE(uitest::pump_posted()); }
    // Gives null for a missing page or one without a root, so that a caller's single null check
    // covers these cases too.
    static UiLib::CControlUI* in(qel::popkit::card_page* page, const wchar_t* name) {
        return page && page->GetRoot() ? page->GetRoot()->FindControl(name) : nullptr;
    }
    // Clicks `name` of the page and lets the click's posted work run.
    static void click(qel::popkit::dlg_info_single& card, qel::popkit::card_page* page, const wchar_t* name) {
        UiLib::CControlUI* control = in(page, name);
        ASSERT_NE(control, nullptr) << name;
        // The notification is raised directly on the card's paint manager; no mouse input is
        // simulated.
        card.UiLib::WindowImplBase::GetPaintManager().SendNotify(control, L"click");
        settle();
    }
    // Looks for a part of a line, among all those logged since SetUp.
    bool logged(const std::wstring& part) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
    }
    // A running total, so tests take it before a step and compare it afterwards.
    static size_t calls(const char* method) { return user_service_calls().calls_of(method).size(); }
    // Page 0 is the read-only one, page 1 the one for editing.
    static int person_page(qel::popkit::dlg_info_single& card) {
        return dynamic_cast<UiLib::CTabLayoutUI*>(
                   card.UiLib::WindowImplBase::GetPaintManager().FindControl(L"tab_layout_person"))
            ->GetCurSel();
    }

    qel::popkit::dlg_info_card_impl cards_;
    std::vector<std::wstring> lines_;
};

TEST_F(PersonPages, TheOwnPersonPageSavesOnlyWhatChanged) {
    // The own record cached, as the sign-in's own fetch leaves it (the bridge files the edit there).
    qel::glb::iuser_info* own = nullptr;
    ASSERT_TRUE(global_data().root->create_user_info(&own));
    own->user_id = bridge_test::kUserId;
    own->nickname->assign(L"测试用户");
    global_data().user_lst_mgr->update_user(own, true);
    // Gives back the test's own reference from create_user_info; `own` is not used after this.
    own->release();
    auto* card = open_card(std::to_wstring(bridge_test::kUserId));
    ASSERT_NE(card, nullptr);
    auto* edit = card->page_in(L"layout_person_modify");
    ASSERT_NE(edit, nullptr);
    const size_t edits = calls("editUserInfo");

    card->show_person_page(1);
    // Not empty but three spaces: a nickname of blanks alone is refused like an empty one.
    in(edit, L"edit_nickname")->SetText(L"   ");
    click(*card, edit, L"btn_save");
    EXPECT_TRUE(logged(L"昵称不能为空"));
    EXPECT_EQ(calls("editUserInfo"), edits) << "a blank nickname is not sent";

    // Filled again from the record: nothing changed.
    card->card_events().SendEvent(qel::popkit::card_user_refresh, 0, 0);
    // The refresh has replaced the blanks with the recorded nickname, so the save finds no
    // difference and returns to page 0 without a call.
    click(*card, edit, L"btn_save");
    EXPECT_EQ(person_page(*card), 0);
    EXPECT_EQ(calls("editUserInfo"), edits);

    card->show_person_page(1);
    auto* sex = dynamic_cast<UiLib::CComboUI*>(in(edit, L"combo_sex"));
    ASSERT_NE(sex, nullptr);
    // Picks whichever of the first two entries is not selected, so the field differs from the
    // record whatever it held: from 1 it goes to 0, from anything else to 1.
    sex->SelectItem(sex->GetCurSel() == 1 ? 0 : 1);
    // Counted before the click, so that an earlier answer is not taken for the one to this save.
    const size_t answers = events_of(ev::EVT_EDIT_USER_INFO_SUCCESS);
    click(*card, edit, L"btn_save");
    // The request does not go out within the click, so messages are pumped until the count rises.
    // The exact comparison that follows would show a second request.
    ASSERT_TRUE(uitest::pump_until([&] { return calls("editUserInfo") > edits; }));
    EXPECT_EQ(calls("editUserInfo"), edits + 1);
    // Read before the answer is delivered: the button stays disabled while the save is under way,
    // so it cannot be sent twice.
    EXPECT_FALSE(in(edit, L"btn_save")->IsEnabled());
    deliver(ev::EVT_EDIT_USER_INFO_SUCCESS, answers);
    settle();
    EXPECT_EQ(person_page(*card), 0) << "back on the read-only page";
}

// 实名认证 opens the service's page, or says the service offers none.
TEST_F(PersonPages, TheAuthenticationButtonSaysSoWithoutItsPage) {
    auto* card = open_card(std::to_wstring(bridge_test::kUserId));
    ASSERT_NE(card, nullptr);
    auto* shown = card->page_in(L"layout_person_readonly");
    ASSERT_NE(shown, nullptr);
    click(*card, shown, L"btn_permit_set");
    EXPECT_TRUE(logged(L"] 服务没有提供这个页面，暂时无法打开：")) << "no address configured";
}

TEST_F(PersonPages, AServiceRefusalShowsItsTextAndLetsTheUserRetry) {
    // The translation's "%s" takes the service's text; any other conversion in it is text.
    const struct {
        const wchar_t* failure_text;
        const wchar_t* shown;
    } cases[] = {
        {nullptr, L"资料保存失败：资料审核中"},
        {L"保存失败（%ls%n%d）：%s", L"保存失败（%ls%n%d）：资料审核中"},
    };
    for (const auto& each : cases) {
        // Lives for one round of the loop, so an override ends with its case. The first case has
        // no text of its own and uses the shipped translation.
        std::optional<uitest::LanguageOverride> language;
        if (each.failure_text)
            language.emplace(test_folders::source("/resources/language"),
                             std::vector<uitest::LanguageOverride::text>{
                                 {L"info_card", L"msgbox_update_info_fail", each.failure_text}});
        // Set before the save, so that its request meets the refusal, and lifted once the answer
        // is in, so that it does not reach later saves.
        user_service_calls().refuse("editUserInfo", {1106, "资料审核中"});
        auto* card = open_card(std::to_wstring(bridge_test::kUserId));
        ASSERT_NE(card, nullptr);
        auto* edit = card->page_in(L"layout_person_modify");
        card->show_person_page(1);
        // A changed field is needed here: a save without changes sends nothing, and there would be
        // no refusal to show.
        in(edit, L"edit_nickname")->SetText(L"新昵称");
        const size_t failures = events_of(ev::EVT_EDIT_USER_INFO_FAILED);
        click(*card, edit, L"btn_save");
        deliver(ev::EVT_EDIT_USER_INFO_FAILED, failures);
        settle();
        user_service_calls().allow("editUserInfo");
        EXPECT_TRUE(logged(each.shown));
        EXPECT_TRUE(in(edit, L"btn_save")->IsEnabled());
        EXPECT_EQ(person_page(*card), 1) << "still editing";
    }
}

TEST_F(PersonPages, TheEnterprisePageListsTheMembersDepartmentsByPath) {
    // Counted before the card opens, so that an answer arriving at any time from then on still
    // counts as new.
    const size_t shared = events_of(ev::EVT_GET_MUTUAL_ENT_RESULT);
    auto* card = open_card(L"10002");
    ASSERT_NE(card, nullptr);
    auto* page = dynamic_cast<qel::popkit::panel_single_enterprise_readonly*>(card->page_in(L"layout_enterprise_readonly"));
    ASSERT_NE(page, nullptr);
    // Called directly, so the rows can be read at once without waiting for the service.
    page->load_departments(popkit_test::kOwnEnt);
    std::vector<std::wstring> paths;
    for (const auto* row : page->departments()) paths.push_back(row->path());
    // A department below another is listed under its full path, the names joined with " > ", and
    // after its parent.
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"研发二部", L"研发二部 > 前端组"}));
    EXPECT_EQ(in(page, L"edit_name")->GetText(), L"王芳");
    EXPECT_FALSE(in(page, L"edit_extension")->IsVisible()) << "no extension";
    std::vector<std::pair<UiLib::WPARAM, std::wstring>> opened;
    UiLib::EventHandler open = [&opened](UiLib::EventArgs& args) {
        // The shared pointer carries no type, so the cast must name exactly what the sender put
        // in: here a wide string with the department's id.
        opened.emplace_back(args.wParam, *std::static_pointer_cast<std::wstring>(args.spParam1));
    };
    UiLib::EventCenter::GetInstance().RegisterEvent(qel::popkit::kShowDepartment, &open);
    // The last row is the nested department, so the event has to carry that one's id, along with
    // the enterprise in wParam.
    card->UiLib::WindowImplBase::GetPaintManager().SendNotify(page->departments().back()->FindControl(L"btn_department"),
                                                              L"click");
    settle();
    // Removed before the results are checked, since the handler and the list it fills are locals
    // of this test.
    UiLib::EventCenter::GetInstance().RemoveEvent(qel::popkit::kShowDepartment, &open);
    EXPECT_EQ(opened, (std::vector<std::pair<UiLib::WPARAM, std::wstring>>{{popkit_test::kOwnEnt, L"A1"}}));
    // The service's shared enterprises fill the enterprise list.
    deliver(ev::EVT_GET_MUTUAL_ENT_RESULT, shared);
    settle();
    EXPECT_GT(dynamic_cast<UiLib::CComboUI*>(in(page, L"combo_enterprise"))->GetCount(), 0);
}

TEST_F(PersonPages, ALongDepartmentPathIsCutAtItsFront) {
    auto* card = open_card(L"10003");
    ASSERT_NE(card, nullptr);
    auto* page = card->page_in(L"layout_enterprise_readonly");
    auto* list = dynamic_cast<UiLib::CContainerUI*>(in(page, L"depart_list"));
    auto* row = new qel::popkit::depart_item;
    list->Add(row);
    const std::wstring path = L"集团总部 > 研究院 > 基础软件实验室 > 操作系统与编译器研究组 > 第二小组";
    // The path is 41 characters long, chosen to be too wide for the button, so that setup() has to
    // shorten it.
    row->setup(1, L"x", path, 10003, L"");
    const std::wstring shown = row->FindControl(L"btn_department")->GetText().GetData();
    EXPECT_EQ(shown.rfind(L"......", 0), 0u) << "elided";
    // The mark is six dots, and what follows must equal the path's end. Were 26 characters shown,
    // 20 would follow the dots and be compared with the path from index 21 on.
    EXPECT_EQ(path.substr(path.size() - (shown.size() - 6)), shown.substr(6)) << "the path's end";
    // The tooltip keeps the whole path, so nothing is lost by the cut.
    EXPECT_EQ(row->FindControl(L"btn_department")->GetToolTip(), path.c_str());
}

TEST_F(PersonPages, TheBirthdayChooserFollowsTheMonthsLength) {
    auto* card = open_card(std::to_wstring(bridge_test::kUserId));
    ASSERT_NE(card, nullptr);
    auto* edit = card->page_in(L"layout_person_modify");
    auto* birthday = dynamic_cast<UiLib::COptionUI*>(in(edit, L"opt_birthday"));
    ASSERT_NE(birthday, nullptr);
    // A leap day: February 2000 has 29 days, so the 29th is the last entry, at index 28.
    birthday->SetText(L"2000-02-29");
    auto* popup = qel::popkit::frame_popup_date::open_below(*birthday, card->GetHWND());
    ASSERT_NE(popup, nullptr);
    UiLib::CPaintManagerUI& manager = popup->GetPaintManager();
    auto* years = dynamic_cast<UiLib::CComboUI*>(manager.FindControl(L"combo_year"));
    auto* days = dynamic_cast<UiLib::CComboUI*>(manager.FindControl(L"combo_day"));
    EXPECT_EQ(years->GetCount(), 111);
    EXPECT_EQ(days->GetCount(), 29);
    EXPECT_EQ(days->GetCurSel(), 28);
    // The year is found by its tag, which holds the year itself, so the test does not depend on
    // where the list starts.
    for (int i = 0; i < years->GetCount(); ++i)
        if (years->GetItemAt(i)->GetTag() == 2001) years->SelectItem(i);
    settle();
    EXPECT_EQ(days->GetCount(), 28);
    // The choice falls back to the first entry, not to the nearest day left (the 28th), and the
    // date on the button follows at once.
    EXPECT_EQ(days->GetCurSel(), 0) << "the 29th is gone";
    EXPECT_EQ(birthday->GetText(), L"2001-02-01");
    popup->Close(0);
    // Lets the popup's closing run before TearDown closes the card it was opened from.
    settle();
}

}  // namespace

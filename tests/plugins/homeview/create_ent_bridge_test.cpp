// The create-enterprise page through the real bridge against the local service: the industry
// list asked once, the form's creation request with what was typed and chosen, the result step
// with the name in bold, and the service's refusal in the floating error label for 3 s.
#include <QString>
#include <peers/loopback/account_services.h>
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/rich_edit.h>
#include <uilib/tab_layout.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "bridge_fixture.h"
#include "homeview/dlg_create_ent.h"
#include "homeview/dlg_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/istr.h"

namespace {

using namespace qel::homeview;
namespace ev = qel::kx::events;

// Each test starts with the page already opened by home().show_create_ent() and page_ pointing at
// it. The helpers work on controls by name, and the tests then compare what the page shows with
// the calls recorded in the bridge's store.
class CreateEnterpriseThroughTheBridge : public HomeBridgeTest {
protected:
    void SetUp() override {
        HomeBridgeTest::SetUp();
        // The initializer of a function-local static runs once per process, so the two industries
        // are stored by the first SetUp and not again by later ones.
        static const bool industries = [] {
            for (const auto& [id, name] : {std::pair{12, "信息技术"}, std::pair{15, "制造业"}}) {
                loopback::config_rpc::IndustryInfo industry;
                industry.__set_id(id);
                industry.__set_name(name);
                loopback::store_industry(bridge().bridge.store(), industry);
            }
            return true;
        }();
        (void)industries;
        data().user_auth_mgr->set_auth_flag(true);
        home().show_create_ent();
        page_ = dynamic_cast<dlg_impl*>(window().GetVirtualWindow(L"right_panel"))->create_ent_page();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the helpers can
        // use page_ without checking it.
        ASSERT_NE(page_, nullptr);
    }
    void TearDown() override {
        // Lifts the refusal that the refusal test leaves set; otherwise a later creation request
        // could still meet it.
        bridge().bridge.store().allow("createEnter");
        HomeBridgeTest::TearDown();
    }

    // Searches from the page's root. The result is null both for an unknown name and for a control
    // that is not a T.
    template <typename T = UiLib::CControlUI>
    T* part(const wchar_t* name) {
        return dynamic_cast<T*>(page_->GetRoot()->FindControl(name));
    }
    void click(const wchar_t* name) {
        auto* button = part<UiLib::CButtonUI>(name);
        // A fatal assertion returns from click() alone: the calling test goes on, with the failure
        // recorded.
        ASSERT_NE(button, nullptr) << name;
        button->Activate();
    }
    // The selected tab's index is the step: 0 is the start, 1 the form, 2 the result.
    int step() { return part<UiLib::CTabLayoutUI>(L"tab_create_ent")->GetCurSel(); }
    // The form filled and sent.
    void commit(const wchar_t* name, const wchar_t* site) {
        // The industry is left alone, which is why a form sent this way carries industryId=0. The
        // loops below call commit() again while the form may still be open.
        click(L"btn_create_ent");
        part(L"rich_ent_full_name")->SetText(name);
        part(L"rich_ent_web_site")->SetText(site);
        click(L"btn_commit");
    }
    // A running total, so the tests take it before an action and compare differences, not absolute
    // numbers.
    size_t calls(const char* method) { return bridge().bridge.store().calls_of(method).size(); }

    dlg_create_ent* page_ = nullptr;
};

TEST_F(CreateEnterpriseThroughTheBridge, TheFormReachesTheServiceAndTheResultShowsTheNameInBold) {
    const size_t asked = calls("getIndustrys");
    click(L"btn_create_ent");
    EXPECT_EQ(step(), 1);
    ASSERT_TRUE(route(ev::type_service, ev::EVT_GET_INDUSTRYS_RESULT));
    auto* industries = part<UiLib::CComboUI>(L"cmb_industry_id");
    ASSERT_EQ(industries->GetCount(), 3) << "the placeholder and the service's two";
    EXPECT_EQ(industries->GetItemAt(0)->GetText().str(), L"请选择行业");
    // Row 0 is the placeholder, so 0 can double as "not found". Searching by text keeps the test
    // independent of the order in which the service lists its industries.
    int manufacturing = 0;
    for (int i = 1; i < 3; ++i)
        if (industries->GetItemAt(i)->GetText().str() == L"制造业") manufacturing = i;
    ASSERT_NE(manufacturing, 0);
    EXPECT_EQ(calls("getIndustrys"), asked + 1);
    click(L"btn_back");
    EXPECT_EQ(step(), 0);
    click(L"btn_create_ent");
    EXPECT_EQ(calls("getIndustrys"), asked + 1) << "a filled list is not asked again";

    industries->SelectItem(manufacturing);
    // The blanks round the name are deliberate: the request checked below must carry 星河制造 without
    // them.
    part(L"rich_ent_full_name")->SetText(L"  星河制造  ");
    part(L"rich_ent_web_site")->SetText(L"https://www.xinghe.cn");
    const size_t created = calls("createEnter");
    click(L"btn_commit");
    ASSERT_TRUE(route(ev::type_service, ev::EVT_CREATE_ENT_SUCCESS));
    const auto sent = bridge().bridge.store().calls_of("createEnter");
    ASSERT_EQ(sent.size(), created + 1);
    // The id is 15, as stored for 制造业 in SetUp, and not the row number, which can only be 1 or 2.
    EXPECT_EQ(sent.back().arguments, "enterName=星河制造,shortName=,industryId=15,website=https://www.xinghe.cn");
    EXPECT_EQ(step(), 2);
    EXPECT_GE(page_->created_ent(), 9001u);
    auto* result = part<UiLib::CRichEditUI>(L"edit_result");
    const std::wstring text = result->GetText().str();
    const size_t at = text.find(L"星河制造");
    ASSERT_NE(at, std::wstring::npos) << "the result names the enterprise";
    // The name is four characters long, so with at = 3 it covers 3 to 6: both ends must be bold
    // and character 7 must not be.
    EXPECT_TRUE(result->IsBold(static_cast<long>(at)));
    EXPECT_TRUE(result->IsBold(static_cast<long>(at + 3)));
    EXPECT_FALSE(result->IsBold(static_cast<long>(at + 4)));
    // When the name opens the text, character 0 belongs to it and there is nothing before it to
    // check.
    if (at > 0) {
        EXPECT_FALSE(result->IsBold(0));
    }
}

TEST_F(CreateEnterpriseThroughTheBridge, AFormThatBreaksARuleIsNotSent) {
    // Each marks the field that breaks it, as leaving the field does.
    const struct {
        std::wstring name;
        const wchar_t* site;
        // One character and 51 are both refused as a name, while the four of 云海数据 pass. For the
        // site, a capital letter or a missing dot is refused, and yunhai.cn passes.
        const wchar_t* marked;
    } cases[] = {
        {L"", L"", L"lbl_fullname_err"},
        {L"甲", L"", L"lbl_fullname_err"},
        {std::wstring(51, L'企'), L"", L"lbl_fullname_err"},
        {L"云海数据", L"https://www.Yunhai.cn", L"lbl_website_err"},
        {L"云海数据", L"yunhai", L"lbl_website_err"},
    };
    const size_t before = calls("createEnter");
    for (const auto& each : cases) {
        // Both labels are hidden first, so one that is visible afterwards was shown by this commit
        // and not left over from the previous case.
        for (const wchar_t* label : {L"lbl_fullname_err", L"lbl_website_err"}) part(label)->SetVisible(false);
        commit(each.name.c_str(), each.site);
        EXPECT_TRUE(part(each.marked)->IsVisible()) << QString::fromStdWString(each.name).toStdString();
        EXPECT_FALSE(part(each.marked)->GetText().IsEmpty());
    }
    // The sentinel: the same form mended reaches the service after anything sent before it.
    commit(L"云海数据", L"yunhai.cn");
    ASSERT_TRUE(uitest::pump_until([&] { return calls("createEnter") > before; }, 5000));
    const auto sent = bridge().bridge.store().calls_of("createEnter");
    // With before = 2, sent[2] is the first call recorded since the loop began. A bad form that
    // had slipped through would sit there in place of the mended one.
    EXPECT_EQ(sent[before].arguments, "enterName=云海数据,shortName=,industryId=0,website=yunhai.cn")
        << "no form that broke a rule went before it";
}

TEST_F(CreateEnterpriseThroughTheBridge, TheServicesRefusalShowsForThreeSeconds) {
    const struct {
        loopback::Refusal refusal;
        std::wstring shown;
    } cases[] = {
        {{30001, "企业名称已被占用"}, L"企业名称已被占用"},
        {{30002, ""}, L"创建失败（错误码 30002）"},
    };
    for (const auto& each : cases) {
        // The refusal is set before the form is sent, and the second case replaces the first
        // one's.
        bridge().bridge.store().refuse("createEnter", each.refusal);
        commit(L"云帆科技", L"");
        // Matching the code ties the event to this case, so one left from the previous refusal
        // cannot satisfy the wait.
        ASSERT_TRUE(route(ev::type_service, ev::EVT_CREATE_ENT_FAILED,
                          [&](const bridge_test::HostEvent& seen) { return seen.wparam == each.refusal.code; }));
        UiLib::CControlUI* error = part(L"lbl_err");
        EXPECT_TRUE(error->IsVisible());
        EXPECT_EQ(error->GetText().str(), each.shown);
        EXPECT_EQ(step(), 1) << "the form stays";
        // The label's timer (3 s) hides it at its tick, and nothing else does.
        ASSERT_TRUE(uitest::fire_timer(*error, dlg_create_ent::error_timer)) << "the label's timer runs";
        // The tick is driven by fire_timer(), so the label must be gone at once. The next case
        // therefore starts with it hidden, and its visibility check speaks for its own refusal.
        EXPECT_FALSE(error->IsVisible());
    }
}

}  // namespace

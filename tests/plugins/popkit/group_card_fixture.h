#pragma once

// The group card over the real global data and the bridge's own facades at the loopback service,
// whose group and notice services hold the same groups as the cache; peoplepane, talkpane and
// popkit's card interface are recorders in the bridge's host.
#include <algorithm>
#include <functional>
#include <peers/loopback/group_service.h>
#include <peers/loopback/notification_service.h>
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/list.h>
#include <uilib/log.h>
#include <uilib/menu.h>
#include <uilib/message_box.h>
#include <uilib/tab_layout.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "picker_fixture.h"
#include "plugin_recorders.h"
#include "popkit/choose_rows.h"
#include "popkit/dlg_choose_wrapper.h"
#include "popkit/dlg_info_card_impl.h"
#include "popkit/dlg_info_group.h"
#include "popkit/listitem_group_member.h"
#include "popkit/panel_group_member.h"
#include "popkit/plugin_services.h"

namespace group_card_test {

using popkit_test::PickerTest;
using qel::popkit::dlg_info_group;
using qel::popkit::listitem_group_member;
using qel::popkit::panel_group_member;
namespace ev = qel::kx::events;
namespace group_rpc = loopback::group_rpc;
namespace shared_rpc = ::pro::ferlo::cross::shared::service;

inline const bool kRealFacades = (PickerTest::use_real_facades(), true);
// The group of the case's card. Each made group has a new number: answers to an earlier card's
// requests, still on their way when the next case begins, never rewrite the group a check reads.
inline uint32_t& group_number() {
    static uint32_t number = 90031;
    return number;
}
inline uint32_t card_group() {
    return group_number();
}
inline const uint32_t kMe = bridge_test::kUserId;

inline popkit_test::group_page_plugins& plugins() {
    static popkit_test::group_page_plugins recorders;
    return recorders;
}

inline std::shared_ptr<loopback::ServiceStore>& group_calls() {
    static auto store = std::make_shared<loopback::ServiceStore>();
    return store;
}

inline std::shared_ptr<loopback::GroupStore>& group_store() {
    static auto groups = std::make_shared<loopback::GroupStore>();
    return groups;
}

inline std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

struct member {
    uint32_t user;
    int32_t role;
};

class GroupCardTest : public PickerTest {
protected:
    static void SetUpTestSuite() {
        PickerTest::SetUpTestSuite();
        static bool ready = false;
        if (ready) return;
        ready = true;
        bridge_test::BridgeFixture& bridge = bridge_test::SignedIn().bridge;
        loopback::install_group_service(bridge.rpc(), group_calls(), group_store());
        loopback::install_notice_services(bridge.rpc(), group_calls());
        // The login asked for the user's groups before the service was there: the bridge asks
        // again seconds later, and that answer rewrites the cached groups. It lands before any
        // case makes its group.
        if (!bridge.host().events(ev::EVT_GET_USER_GROUPS_FAILED).empty()) {
            ASSERT_TRUE(
                bridge.host().wait_for_event(ev::EVT_GET_USER_GROUPS_SUCCESS, {}, std::chrono::seconds(30)));
        }
        plugins().add_to(bridge.host());
        // The members as the user list knows them, so their faces and names show.
        const std::pair<uint32_t, const wchar_t*> users[] = {{10002, L"王芳"}, {10003, L"李娜"},
                                                             {10004, L"刘洋"}, {10005, L"陈静"},
                                                             {10006, L"杨磊"}, {kMe, L"测试用户"}};
        for (const auto& [id, name] : users) {
            qel::glb::iuser_info* record = nullptr;
            ASSERT_TRUE(global_data().root->create_user_info(&record));
            record->user_id = id;
            record->nickname->assign(name);
            global_data().user_lst_mgr->update_user(record, true);
            record->release();
        }
    }
    void SetUp() override {
        PickerTest::SetUp();
        plugins().clear();
        group_calls()->clear();
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        UiLib::SetLogSink([this](const std::wstring& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        UiLib::SetLogSink({});
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        for (UiLib::HWND card : UiLib::FindWindows(L"dlg_info_group"))
            UiLib::SendMessage(card, UiLib::WM_CLOSE);
        settle();
        global_data().tribe_mgr->remove_tribe(card_group());
        PickerTest::TearDown();
    }

    // A new group card_group() of `type` with `members`, the same in the cache and at the service; `at_service`
    // sets more of the service's card (a test setting those fields in the cache too keeps both
    // alike, since the bridge's answers write the service's card into the cache).
    static void make_group(int32_t type, const std::vector<member>& members, bool complete = true,
                           uint32_t ent = 0, int32_t open_invitation = 0,
                           const std::function<void(group_rpc::GroupInfo&)>& at_service = {}) {
        // Under its open card the group is remade; otherwise a new one is made. Whether the number
        // is cached says nothing: an earlier card's late member list caches its group again, and
        // that list's follow-ups (each member asked for alone) would rewrite a remade group.
        const dlg_info_group* open = shown_card();
        if (!open || open->group_id() != card_group()) ++group_number();
        group_rpc::GroupInfo card;
        card.groupNumber = static_cast<int32_t>(card_group());
        card.__set_name("测试群");
        card.__set_synopsis("我们的群");
        card.__set_groupType(static_cast<shared_rpc::GroupType::type>(type));
        card.__set_enterId(static_cast<int32_t>(ent));
        card.__set_deptId("A");
        card.__set_openInvitation(static_cast<shared_rpc::GroupOpenInvitation::type>(open_invitation));
        std::vector<group_rpc::GroupMember> rows;
        std::vector<uint32_t> ids;
        for (const member& m : members) {
            group_rpc::GroupMember row;
            row.userMember = static_cast<int32_t>(m.user);
            row.__set_memberIdentity(static_cast<shared_rpc::GroupMemberIdentity::type>(m.role));
            rows.push_back(row);
            ids.push_back(m.user);
        }
        if (at_service) at_service(card);
        group_store()->put_group(card, rows, 1);
        cache_group(card_group(), ids, complete);
        qel::glb::itribe_info* group = global_data().tribe_mgr->find_tribe(card_group());
        group->tribe_type = type;
        group->enter_id = ent;
        group->dept_id->assign(L"A");
        group->tribe_synopsis->assign(L"我们的群");
        group->open_invitation = open_invitation;
        for (const member& m : members) group->find_member(m.user)->member_identity = m.role;
    }
    // The group's black and white lists, the same in the cache and at the service.
    static void set_lists(const std::vector<uint32_t>& black, const std::vector<uint32_t>& white = {}) {
        qel::glb::itribe_info* group = global_data().tribe_mgr->find_tribe(card_group());
        group->black_list.assign(black.begin(), black.end());
        group->white_list.assign(white.begin(), white.end());
        for (auto [list, users] :
             {std::pair{loopback::UserList::black, &black}, std::pair{loopback::UserList::white, &white}})
            if (!users->empty())
                group_store()->put_on_list(static_cast<int32_t>(card_group()), list,
                                           std::vector<int32_t>(users->begin(), users->end()));
    }
    dlg_info_group* open_card() {
        EXPECT_TRUE(cards_.show_group_card(std::to_wstring(card_group()).c_str(), 0));
        settle();
        return shown_card();
    }
    // The one open card, as it stands.
    static dlg_info_group* shown_card() {
        const std::vector<UiLib::HWND> open = UiLib::FindWindows(L"dlg_info_group");
        return open.size() == 1 ? dynamic_cast<dlg_info_group*>(UiLib::CWindowWnd::FromHandle(open.front()))
                                : nullptr;
    }
    // Lets the card's posted steps run; what comes from the service later is waited for.
    static void settle() { ASSERT_TRUE(uitest::pump_posted()); }
    static UiLib::CControlUI* in(dlg_info_group& card, const wchar_t* container, const wchar_t* name) {
        qel::popkit::card_page* page = card.page_in(container);
        return page && page->GetRoot() ? page->GetRoot()->FindControl(name) : nullptr;
    }
    static UiLib::CControlUI* info(dlg_info_group& card, const wchar_t* name) {
        return in(card, L"layout_info_readonly", name);
    }
    static UiLib::CControlUI* edit(dlg_info_group& card, const wchar_t* name) {
        return in(card, L"layout_info_modify", name);
    }
    // Shown: its list makes row controls for the members in view.
    static panel_group_member* members_page(dlg_info_group& card) {
        card.select_page(1);
        return dynamic_cast<panel_group_member*>(card.page_in(L"layout_menber"));
    }
    static void click(dlg_info_group& card, UiLib::CControlUI* control) {
        ASSERT_NE(control, nullptr);
        card.UiLib::WindowImplBase::GetPaintManager().SendNotify(control, L"click");
        settle();
    }
    // The bridge's member list answer for the group, as the module hands it on.
    static void members_arrived() {
        qel::popkit::module_event_center().SendEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                                                     card_group(), 0);
        settle();
    }
    // The row controls of the members in view, in the list's order (laid out first: the list
    // makes them for the rows in view).
    static std::vector<listitem_group_member*> rows(panel_group_member& page) {
        if (UiLib::CPaintManagerUI* manager = page.list()->GetManager()) manager->UpdateLayout();
        std::vector<listitem_group_member*> found;
        for (int i = 0; i < page.list()->GetCount(); ++i)
            if (auto* row = dynamic_cast<listitem_group_member*>(page.list()->GetItemAt(i))) found.push_back(row);
        return found;
    }
    // The row control of `user`'s member, scrolled into view.
    static listitem_group_member* row_of(panel_group_member& page, uint32_t user) {
        for (size_t i = 0; i < page.rows().size(); ++i) {
            if (page.rows()[i].user_id != user) continue;
            page.list()->EnsureVisible(static_cast<int>(i));
            if (UiLib::CPaintManagerUI* manager = page.list()->GetManager()) manager->UpdateLayout();
            return dynamic_cast<listitem_group_member*>(page.list()->GetItemAt(static_cast<int>(i)));
        }
        return nullptr;
    }
    bool logged(const std::wstring& part) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
    }
    static size_t calls(const char* method) { return group_calls()->calls_of(method).size(); }

    qel::popkit::dlg_info_card_impl cards_;
    std::vector<std::wstring> lines_;
};

}  // namespace group_card_test

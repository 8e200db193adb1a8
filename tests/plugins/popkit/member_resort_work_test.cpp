// The work of a member's role change on the group card's members page, counted at 1,000 and at
// 10,000 members: the group in the global data's cache (statebank's own managers, in memory), the
// change as the bridge reports it, the card painted after it, and a row source between the page
// and its list that counts what the list asks (heights, rows bound, controls made), and the member
// rows the page moved. The role change moves one row: the counts are equal at both sizes.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <uilib/list.h>
#include <uilib/uilib.h>
#include <uitest/counting_rows.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "popkit/dlg_info_card_impl.h"
#include "popkit/dlg_info_group.h"
#include "popkit/listitem_group_member.h"
#include "popkit/panel_group_member.h"
#include "popkit/plugin_services.h"
#include "work_global_data.h"

namespace {

namespace ev = qel::kx::events;
using qel::popkit::member_row;
using qel::popkit::panel_group_member;

constexpr uint32_t kGroup = 8101, kFirstUser = 400000;
constexpr int kManagers = 10;
// The member whose row comes first after the owner's and the managers'.
constexpr int kTopMember = -1;

std::wstring member_name(int index) {
    const wchar_t* const surnames[] = {L"张", L"王", L"李", L"赵", L"刘", L"陈", L"杨", L"黄", L"周", L"吴"};
    const wchar_t* const given[] = {L"伟", L"芳", L"娜", L"敏", L"静", L"磊", L"洋", L"艳", L"勇", L"军", L"杰"};
    return std::wstring(surnames[index % 10]) + given[(index / 10) % 11] + given[(index / 110) % 11];
}

int32_t role_of(int index) {
    return index == 0 ? 2 : (index <= kManagers ? 1 : 0);
}

class MemberResortWork : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(popkit_work::global_data(), nullptr); }
    static bench::memory_global_data& global() { return *popkit_work::global_data(); }
    // No card open, the group not cached.
    void close_group() {
        for (UiLib::HWND card : UiLib::FindWindows(L"dlg_info_group")) UiLib::SendMessage(card, UiLib::WM_CLOSE);
        ASSERT_TRUE(uitest::pump_posted());
        global().data().tribe_mgr->remove_tribe(kGroup);
        card_ = nullptr;
    }
    void TearDown() override { close_group(); }
    void cache_group(int members) {
        qel::glb::itribe_info* group = nullptr;
        ASSERT_TRUE(global().data().root->create_tribe_info(&group));
        group->tribe_id = kGroup;
        group->tribe_name->assign(L"测试群");
        group->tribe_type = 0;
        for (int i = 0; i < members; ++i) {
            qel::glb::itribe_member_info* member = nullptr;
            ASSERT_TRUE(global().data().root->create_tribe_member_info(&member));
            member->user_id = kFirstUser + static_cast<uint32_t>(i);
            member->nick_name->assign(member_name(i).c_str());
            member->member_identity = role_of(i);
            group->set_member(member->user_id, member);
        }
        group->set_full_flag(1);
        ASSERT_TRUE(global().data().tribe_mgr->add_tribe(group, true));
    }
    // The members page of the group's open card, its list built.
    panel_group_member* open_page() {
        EXPECT_TRUE(cards_.show_group_card(std::to_wstring(kGroup).c_str(), 1));
        auto* card =
            dynamic_cast<qel::popkit::dlg_info_group*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_info_group")));
        auto* page = card ? dynamic_cast<panel_group_member*>(card->page_in(L"layout_menber")) : nullptr;
        if (!page) return nullptr;
        card_ = card;
        qel::popkit::module_event_center().SendEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, kGroup, 0);
        (void)uitest::grab(*card_);
        return page;
    }
    void change_role(uint32_t user, int32_t role, UiLib::UINT event) {
        global().data().tribe_mgr->set_member_role(kGroup, user, role);
        qel::popkit::module_event_center().SendEvent(event, kGroup, user);
        (void)uitest::grab(*card_);
    }

    qel::popkit::dlg_info_card_impl cards_;
    UiLib::CWindowWnd* card_ = nullptr;
};

TEST_F(MemberResortWork, ARoleChangeDoesTheSameWorkAtAThousandAndAtTenThousandMembers) {
    const struct {
        const char* name;
        int member;
        int32_t role;
        UiLib::UINT event;
        // The row's two places lie among the top rows, the same at both sizes (a member's row
        // lies among the members by name, where a withdrawn manager goes: the rows between grow
        // with the group).
        bool nearby;
    } changes[] = {
        {"a member made manager", kManagers + 5, 1, static_cast<UiLib::UINT>(ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED), false},
        {"a manager withdrawn", 3, 0, static_cast<UiLib::UINT>(ev::EVT_GROUP_MANAGER_CANCELED), false},
        {"the first member made manager", kTopMember, 1, static_cast<UiLib::UINT>(ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED), true},
    };
    for (const auto& change : changes) {
        uitest::row_work at[2];
        // The member rows moved: those between the row's two places.
        size_t rows_moved[2] = {};
        const int sizes[] = {1000, 10000};
        for (int s = 0; s < 2; ++s) {
            close_group();
            cache_group(sizes[s]);
            panel_group_member* page = open_page();
            ASSERT_NE(page, nullptr);
            UiLib::CListUI& list = *page->list();
            uitest::counting_rows rows(*page);
            list.SetRowSource(&rows);
            (void)uitest::grab(*card_);
            const uint32_t user = change.member == kTopMember ? page->rows()[kManagers + 1].user_id
                                                                : kFirstUser + static_cast<uint32_t>(change.member);
            // A face reported for another member stays on its row: the list is not built again.
            const uint32_t other = kFirstUser + 7;
            qel::kx::iface_holder<qel::kx::istr> face(new qel::kx::str_impl(L"/tmp/face-of-7.png"));
            qel::popkit::module_event_center().SendEvent(ev::EVT_USER_FACE_CHANGED, other,
                                                         reinterpret_cast<UiLib::LPARAM>(face.get()));
            rows.counts = {};
            const size_t moved_before = page->rows().moved();
            change_role(user, change.role, change.event);
            at[s] = rows.counts;
            rows_moved[s] = page->rows().moved() - moved_before;
            list.SetRowSource(page);

            // The rows are in the list's order, the changed member among those of its new role.
            std::vector<member_row> expected(page->rows().begin(), page->rows().end());
            qel::popkit::sort_member_rows(expected);
            ASSERT_EQ(page->rows().size(), static_cast<size_t>(sizes[s]));
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(page->rows()[i].role, expected[i].role) << change.name << " " << i;
                ASSERT_EQ(page->rows()[i].name, expected[i].name) << change.name << " " << i;
            }
            const auto moved = std::find_if(page->rows().begin(), page->rows().end(),
                                            [&](const member_row& r) { return r.user_id == user; });
            ASSERT_NE(moved, page->rows().end());
            EXPECT_EQ(moved->role, change.role) << change.name;
            const auto kept = std::find_if(page->rows().begin(), page->rows().end(),
                                           [&](const member_row& r) { return r.user_id == other; });
            ASSERT_NE(kept, page->rows().end());
            EXPECT_EQ(kept->face, L"/tmp/face-of-7.png") << change.name;
        }
        EXPECT_EQ(at[0], at[1]) << change.name;
        if (change.nearby) {
            // Taken out and put in again, every row after both places moved twice.
            EXPECT_EQ(rows_moved[1], rows_moved[0]) << change.name;
            EXPECT_LE(rows_moved[1], static_cast<size_t>(kManagers + 6)) << change.name;
        }
        EXPECT_EQ(at[1].heights, 0) << change.name << ": every row is as high as the others";
    }
}

}  // namespace

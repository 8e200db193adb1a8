// The information cards over the real global data and the bridge's own facades at the loopback
// service: the user card's header and buttons by whose card it is, one card a subject, the group
// card's face button by type and role, its managers, the removed group and the close veto.
#include <QWidget>
#include <uilib/dispatcher.h>
#include <optional>
#include <uitest/language_override.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "picker_fixture.h"
#include "popkit/dlg_info_card_impl.h"
#include "popkit/dlg_info_group.h"
#include "popkit/dlg_info_single.h"
#include "popkit/plugin_services.h"
#include "test_folders.h"

namespace {

using popkit_test::PickerTest;
using qel::popkit::dlg_info_group;
using qel::popkit::dlg_info_single;

const bool kRealFacades = (PickerTest::use_real_facades(), true);

class InfoCards : public PickerTest {
protected:
    void TearDown() override {
        for (const wchar_t* kind : {L"dlg_info_single", L"dlg_info_group"}) {
            for (UiLib::HWND card : UiLib::FindWindows(kind)) UiLib::SendMessage(card, UiLib::WM_CLOSE);
            EXPECT_TRUE(uitest::pump_until([kind] { return UiLib::FindWindows(kind).empty(); }));
        }
        PickerTest::TearDown();
    }
    template <class Card>
    static Card* shown(const wchar_t* kind) {
        const std::vector<UiLib::HWND> open = UiLib::FindWindows(kind);
        return open.size() == 1 ? dynamic_cast<Card*>(UiLib::CWindowWnd::FromHandle(open.front())) : nullptr;
    }
    static UiLib::CControlUI* part(UiLib::WindowImplBase& card, const wchar_t* name) {
        return card.GetPaintManager().FindControl(name);
    }
    // Lets the posted work (closes, card events) run.
    static void settle() { ASSERT_TRUE(uitest::pump_posted()); }
    static size_t calls(const char* method) { return user_service_calls().calls_of(method).size(); }

    qel::popkit::dlg_info_card_impl cards;
};

TEST_F(InfoCards, TheUserCardShowsWhatTheUserMayDoWithThisUser) {
    const struct {
        std::wstring id;
        bool head, chat, add_friend;
        size_t page_count;
        const char* request;
    } cases[] = {
        {std::to_wstring(bridge_test::kUserId), true, false, false, 4, "getUserInfo"},
        {L"10003", false, true, true, 2, "getPublicInfo"},
        {L"10002", false, true, false, 2, "getPublicInfo"},  // a friend
    };
    for (const auto& c : cases) {
        const size_t before = calls(c.request);
        ASSERT_TRUE(cards.show_user_card(c.id.c_str(), 0));
        settle();
        auto* card = shown<dlg_info_single>(L"dlg_info_single");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(part(*card, L"btn_head")->IsEnabled(), c.head) << c.id.size();
        EXPECT_EQ(part(*card, L"btn_head")->GetToolTip(), c.head ? L"更换头像" : L"");
        EXPECT_EQ(part(*card, L"btn_open_chat")->IsVisible(), c.chat);
        EXPECT_EQ(part(*card, L"btn_add_friend")->IsVisible(), c.add_friend);
        EXPECT_EQ(card->page_slots().size(), c.page_count);
        EXPECT_EQ(part(*card, L"user_info_id")->GetText(), c.id.c_str());
        EXPECT_TRUE(uitest::pump_until([&] { return calls(c.request) > before; })) << c.request;
    }
}

TEST_F(InfoCards, AnUncachedUserIsShownByIdUntilTheRecordComes) {
    // The title's translation takes the name in its "%s"; any other conversion in it is text.
    const struct {
        const wchar_t* title;
        const wchar_t* shown;
    } cases[] = {
        {nullptr, L"99999的资料"},
        {L"%s（%ls%n%d）", L"99999（%ls%n%d）"},
    };
    for (const auto& each : cases) {
        std::optional<uitest::LanguageOverride> language;
        if (each.title)
            language.emplace(test_folders::source("/resources/language"),
                             std::vector<uitest::LanguageOverride::text>{{L"info_card", L"other_window_title", each.title}});
        ASSERT_TRUE(cards.show_user_card(L"99999", 0));
        settle();
        auto* card = shown<dlg_info_single>(L"dlg_info_single");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(part(*card, L"user_info_name")->GetText(), L"99999");
        EXPECT_EQ(card->GetWidget()->windowTitle().toStdWString(), each.shown);
        card->Close();
        // Gone before the next case asks for the same user, whose card would be this one again.
        ASSERT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"dlg_info_single").empty(); }));
    }
}

TEST_F(InfoCards, OneCardASubjectAndAnotherSubjectReplacesIt) {
    ASSERT_TRUE(cards.show_user_card(L"10003", 0));
    const UiLib::HWND first = UiLib::FindWindow(L"dlg_info_single");
    ASSERT_TRUE(cards.show_user_card(L"10003", 1));
    settle();
    EXPECT_EQ(UiLib::FindWindows(L"dlg_info_single"), std::vector<UiLib::HWND>{first});
    ASSERT_TRUE(cards.show_user_card(L"10002", 0));
    settle();
    auto* card = shown<dlg_info_single>(L"dlg_info_single");
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->GetHWND(), first);
    EXPECT_EQ(card->get_user_id(), 10002);
}

TEST_F(InfoCards, TheCloseButtonWaitsForEveryPage) {
    ASSERT_TRUE(cards.show_user_card(L"10003", 0));
    auto* card = shown<dlg_info_single>(L"dlg_info_single");
    ASSERT_NE(card, nullptr);
    UiLib::EventHandler refuse = [](UiLib::EventArgs& args) { ++*reinterpret_cast<int*>(args.lParam); };
    card->card_events().RegisterEvent(qel::popkit::card_may_close, &refuse);
    card->UiLib::WindowImplBase::GetPaintManager().UpdateLayout();
    ASSERT_TRUE(uitest::click(*card, card->UiLib::WindowImplBase::GetPaintManager(), L"btnSysClose"));
    settle();
    ASSERT_EQ(UiLib::FindWindows(L"dlg_info_single").size(), 1u) << "an edit page keeps it";
    card->card_events().RemoveEvent(qel::popkit::card_may_close, &refuse);
    ASSERT_TRUE(uitest::click(*card, card->UiLib::WindowImplBase::GetPaintManager(), L"btnSysClose"));
    settle();
    EXPECT_TRUE(UiLib::FindWindows(L"dlg_info_single").empty());
}

class GroupCards : public InfoCards {
protected:
    void TearDown() override {
        global_data().tribe_mgr->remove_tribe(kGroup);
        InfoCards::TearDown();
    }
    // Group kGroup of `type` with the user in `role`, an owner 10002 and managers 10003, 10004.
    void cache(int32_t type, int32_t own_role) {
        const uint32_t me = bridge_test::kUserId;
        cache_group(kGroup, {10002, 10003, 10004, me}, true);
        qel::glb::itribe_info* group = global_data().tribe_mgr->find_tribe(kGroup);
        group->tribe_type = type;
        const std::pair<uint32_t, int32_t> roles[] = {{10002, 2}, {10003, 1}, {10004, 1}, {me, own_role}};
        for (const auto& [user, role] : roles) group->find_member(user)->member_identity = role;
        if (own_role == 2) group->find_member(10002)->member_identity = 0;
    }
    static constexpr uint32_t kGroup = 90021;
};

TEST_F(GroupCards, TheFaceButtonIsForManagersOfOrdinaryGroups) {
    const struct {
        int32_t type, role;
        bool head, members;
    } cases[] = {{0, 2, true, true}, {0, 1, true, true}, {0, 0, false, true}, {1, 1, true, true}, {2, 2, false, false},
                 {3, 1, false, false}};
    for (const auto& c : cases) {
        cache(c.type, c.role);
        ASSERT_TRUE(cards.show_group_card(std::to_wstring(kGroup).c_str(), 0));
        settle();
        auto* card = shown<dlg_info_group>(L"dlg_info_group");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(part(*card, L"btn_head")->IsEnabled(), c.head) << c.type << " " << c.role;
        EXPECT_EQ(card->get_my_role(), c.type >= 2 ? 0 : c.role);
        EXPECT_EQ(card->page_slots().size(), c.members ? 4u : 3u);
        EXPECT_EQ(part(*card, L"user_info_name")->GetText(), L"测试群");
        UiLib::SendMessage(card->GetHWND(), UiLib::WM_CLOSE);
        global_data().tribe_mgr->remove_tribe(kGroup);
    }
}

// Esc closes a card as its close button does, the user card and the group card alike: not while
// a page refuses to be left.
TEST_F(GroupCards, EscClosesEitherCardUnlessAPageRefuses) {
    cache(0, 0);
    for (const wchar_t* kind : {L"dlg_info_single", L"dlg_info_group"}) {
        SCOPED_TRACE(QString::fromWCharArray(kind).toStdString());
        const bool group = std::wstring(kind) == L"dlg_info_group";
        ASSERT_TRUE(group ? cards.show_group_card(std::to_wstring(kGroup).c_str(), 0)
                          : cards.show_user_card(L"10003", 0));
        settle();
        auto* card = dynamic_cast<qel::popkit::dlg_info_base*>(
            UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(kind)));
        ASSERT_NE(card, nullptr);
        UiLib::EventHandler refuse = [](UiLib::EventArgs& args) { ++*reinterpret_cast<int*>(args.lParam); };
        card->card_events().RegisterEvent(qel::popkit::card_may_close, &refuse);
        uitest::press_key(*card, Qt::Key_Escape);
        settle();
        ASSERT_EQ(UiLib::FindWindows(kind).size(), 1u) << "an edit page keeps it";
        card->card_events().RemoveEvent(qel::popkit::card_may_close, &refuse);
        uitest::press_key(*card, Qt::Key_Escape);
        settle();
        EXPECT_TRUE(UiLib::FindWindows(kind).empty());
    }
}

TEST_F(GroupCards, ManagersComeOwnerFirstAndARemovedGroupClosesItsCard) {
    cache(0, 0);
    ASSERT_TRUE(cards.show_group_card(std::to_wstring(kGroup).c_str(), 1));
    settle();
    auto* card = shown<dlg_info_group>(L"dlg_info_group");
    ASSERT_NE(card, nullptr);
    std::vector<std::pair<uint32_t, int32_t>> managers;
    for (qel::glb::itribe_member_info* member : card->get_managers()) {
        managers.emplace_back(member->user_id, member->member_identity);
        member->release();
    }
    ASSERT_EQ(managers.size(), 3u);
    EXPECT_EQ(managers.front(), (std::pair<uint32_t, int32_t>{10002, 2}));
    qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_GROUP_REMOVED, kGroup + 1, 0);
    settle();
    EXPECT_EQ(UiLib::FindWindows(L"dlg_info_group").size(), 1u) << "another group";
    qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_GROUP_REMOVED, kGroup, 0);
    settle();
    EXPECT_TRUE(UiLib::FindWindows(L"dlg_info_group").empty());
}

}  // namespace

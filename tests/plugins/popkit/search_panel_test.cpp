// The search-result panels over the real global data's local search and the bridge's own search
// facades (the loopback service behind them); talkpane, the message centre and popkit's cards are
// recorders. Answers with hits are the bridge's result objects handed to popkit's module centre
// under the request id the panel kept.
#include <uilib/tree_view.h>
#include <uitest/ui_driver.h>

#include "group_card_fixture.h"
#include "interface/pub/message_record_results.h"
#include "interface/pub/search_results.h"
#include "popkit/module_events.h"
#include "popkit/search/panel_search_result_main_impl.h"
#include "popkit/search/panel_search_result_select_impl.h"

namespace {

using group_card_test::GroupCardTest;
using qel::popkit::panel_search_result_main_impl;
using qel::popkit::panel_search_result_select_impl;
using qel::popkit::tree_search_item;
using qel::popkit::tree_search_item_group;
namespace ev = qel::kx::events;

// One tree row as the test reads it: a header "# <caption>" (with "+" while its more link shows)
// or a result "<type> <id>".
std::vector<std::wstring> shown(UiLib::CTreeViewUI* tree) {
    std::vector<std::wstring> lines;
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        UiLib::CControlUI* item = tree->GetItemAt(i);
        if (auto* header = dynamic_cast<tree_search_item_group*>(item)) {
            UiLib::CControlUI* more = header->find_control(L"search_group_more");
            lines.push_back(L"# " + std::to_wstring(header->group()) +
                            (more && more->IsVisible() ? L"+" : L""));
        } else if (auto* row = dynamic_cast<tree_search_item*>(item)) {
            lines.push_back(std::to_wstring(row->type()) + L" " + row->id());
        }
    }
    return lines;
}

std::wstring text_of(tree_search_item& row, const wchar_t* label) {
    UiLib::CControlUI* control = row.find_control(label);
    return control ? control->GetText().GetData() : L"";
}

std::unique_ptr<qel::pub::ISearchGroupMemberResult> member_answer(
    uint32_t group, const wchar_t* name, std::vector<std::pair<uint32_t, const wchar_t*>> members) {
    auto result = std::make_unique<qel::pub::ISearchGroupMemberResult>();
    parlo::types::SearchGroupMemberInfo found;
    found.group.groupNumber = group;
    found.group.name = name;
    // A group not cached comes as a row only with its face.
    found.group.avatar = L"http://127.0.0.1:1/group.png";
    for (auto [id, nick] : members) {
        parlo::types::GroupMember member;
        member.userMember = id;
        member.nickName = nick;
        found.members.push_back(member);
    }
    result->result.push_back(found);
    return result;
}

class SearchPanel : public GroupCardTest {
protected:
    void SetUp() override {
        GroupCardTest::SetUp();
        ASSERT_NE(window->Create(nullptr, L"search", 0, 0), nullptr);
        window->ResizeClient(640, 460);
        panel = new panel_search_result_main_impl;
        ASSERT_TRUE(panel->create_panel(L"picker", window.get()));
        window->manager().UpdateLayout();
        closes = 0;
        close_handler = [this](UiLib::EventArgs&) { ++closes; };
        UiLib::EventCenter::GetInstance().RegisterEvent(qel::popkit::EVT_SEARCH_CLOSE, &close_handler);
        departments.clear();
        department_handler = [this](UiLib::EventArgs& args) {
            departments.push_back(std::to_wstring(args.wParam) + L" " +
                                  *static_cast<std::wstring*>(args.spParam1.get()));
        };
        UiLib::EventCenter::GetInstance().RegisterEvent(qel::kx::ui_events::EVT_SHOW_DEPARTMENT,
                                                        &department_handler);
    }
    void TearDown() override {
        UiLib::EventCenter::GetInstance().RemoveEvent(qel::popkit::EVT_SEARCH_CLOSE, &close_handler);
        UiLib::EventCenter::GetInstance().RemoveEvent(qel::kx::ui_events::EVT_SHOW_DEPARTMENT,
                                                      &department_handler);
        if (panel) panel->release();
        GroupCardTest::TearDown();
    }
    // Whether the host has an answer `id` that `matches`: answers to an earlier case's searches
    // may still come in between.
    static bool answered(int32_t id, const std::function<bool(const bridge_test::HostEvent&)>& matches) {
        const auto events = bridge_test::SignedIn().bridge.host().events(id);
        return std::any_of(events.begin(), events.end(), matches);
    }
    // The index of the host's answer `id` that `matches`, once it came (the number of answers when
    // none came in time).
    static size_t answer_to(int32_t id, const std::function<bool(const bridge_test::HostEvent&)>& matches) {
        EXPECT_TRUE(uitest::pump_until([&] { return answered(id, matches); })) << "no answer " << id;
        const auto events = bridge_test::SignedIn().bridge.host().events(id);
        return static_cast<size_t>(std::find_if(events.begin(), events.end(), matches) - events.begin());
    }
    // Types `key` and lets the debounce run the search.
    void search(const wchar_t* key) {
        panel->Search(key);
        ASSERT_TRUE(panel->fire_search_timer());
        settle();
    }
    void members(const std::unique_ptr<qel::pub::ISearchGroupMemberResult>& result, int64_t request) {
        qel::popkit::module_event_center().SendEvent(ev::EVT_SEARCH_GROUP_MEMBER_RESULT,
                                                     reinterpret_cast<UiLib::WPARAM>(result.get()),
                                                     static_cast<UiLib::LPARAM>(request));
        settle();
    }
    void totals(qel::pub::GetMsgTocalInfoImpl& result) {
        qel::popkit::module_event_center().SendEvent(ev::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS,
                                                     static_cast<UiLib::WPARAM>(panel->message_request()),
                                                     reinterpret_cast<UiLib::LPARAM>(&result));
        settle();
    }
    // Selects the first row of `type` and presses Enter on it.
    void enter_on(qel::popkit::search_item_type type) {
        for (int i = 0; i < panel->tree()->GetCount(); ++i) {
            auto* row = dynamic_cast<tree_search_item*>(panel->tree()->GetItemAt(i));
            if (row && row->type() == type) {
                panel->tree()->SelectItem(i);
                panel->on_key(UiLib::VK_RETURN);
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no row of type " << type;
    }

    panel_search_result_main_impl* panel = nullptr;
    int closes = 0;
    UiLib::EventHandler close_handler, department_handler;
    std::vector<std::wstring> departments;
};

TEST_F(SearchPanel, TypingInsideTheDelaySearchesOnceAndBlanksSearchTheEarlierKeyAgain) {
    const size_t before = events_of(ev::EVT_SEARCH_GROUP_MEMBER_RESULT);
    panel->Search(L"张");
    panel->Search(L"张三");
    ASSERT_TRUE(uitest::pump_until([&] { return events_of(ev::EVT_SEARCH_GROUP_MEMBER_RESULT) > before; }));
    settle();
    EXPECT_EQ(events_of(ev::EVT_SEARCH_GROUP_MEMBER_RESULT), before + 1);
    EXPECT_EQ(panel->current_key(), L"张三");
    const int64_t first = panel->member_request();

    panel->Search(L"   ");
    ASSERT_TRUE(
        uitest::pump_until([&] { return events_of(ev::EVT_SEARCH_GROUP_MEMBER_RESULT) > before + 1; }));
    EXPECT_EQ(panel->current_key(), L"张三");
    EXPECT_NE(panel->member_request(), first);

    // The older search's answer finds another id kept: nothing changes.
    const auto lines = shown(panel->tree());
    members(member_answer(7001, L"旧群", {{10003, L"张三"}}), first);
    EXPECT_EQ(shown(panel->tree()), lines);
}

TEST_F(SearchPanel, AGroupShowsThreeRowsAndMoreUntilTheLinkAddsTheRest) {
    search(L"霁");
    EXPECT_TRUE(shown(panel->tree()).empty());
    const int64_t request = panel->member_request();
    // Three hits: three rows, no link; the persons came only with the answer, so their group
    // comes at the end with its header.
    members(member_answer(7001, L"霁月群", {{20001, L"霁一"}, {20002, L"霁二"}, {20003, L"霁三"}}), request);
    EXPECT_EQ(shown(panel->tree()), (std::vector<std::wstring>{L"# 1", L"100 20001", L"100 20002",
                                                               L"100 20003", L"# 2", L"102 7001"}));
    // A fourth: three rows and the link.
    members(member_answer(7001, L"霁月群", {{20004, L"霁四"}}), request);
    EXPECT_EQ(shown(panel->tree()), (std::vector<std::wstring>{L"# 1+", L"100 20001", L"100 20002",
                                                               L"100 20003", L"# 2", L"102 7001"}));
    // A refill while three and the link show leaves the group.
    members(member_answer(7001, L"霁月群", {}), request);
    EXPECT_EQ(shown(panel->tree()).size(), 6u);
    // The link adds the rest and goes.
    auto* header = panel->header_of(qel::popkit::search_group_person);
    ASSERT_NE(header, nullptr);
    window->manager().SendNotify(header->find_control(L"search_group_more"), L"click");
    EXPECT_EQ(shown(panel->tree()),
              (std::vector<std::wstring>{L"# 1", L"100 20001", L"100 20002", L"100 20003", L"100 20004",
                                         L"# 2", L"102 7001"}));
    // After the link, a refill shows three and the link again.
    members(member_answer(7001, L"霁月群", {}), request);
    EXPECT_EQ(shown(panel->tree()), (std::vector<std::wstring>{L"# 1+", L"100 20001", L"100 20002",
                                                               L"100 20003", L"# 2", L"102 7001"}));
}

TEST_F(SearchPanel, NothingFoundShowsTheEmptyNoteOnlyOnceBothAnswersArrived) {
    search(L"无此人的关键字");
    deliver(ev::EVT_SEARCH_GROUP_MEMBER_RESULT,
            answer_to(ev::EVT_SEARCH_GROUP_MEMBER_RESULT,
                      [&](const auto& e) { return e.lparam == panel->member_request(); }));
    settle();
    EXPECT_FALSE(panel->empty_label()->IsVisible());
    const auto to_totals = [&](const auto& e) { return e.wparam == panel->message_request(); };
    int32_t answer = 0;
    ASSERT_TRUE(uitest::pump_until([&] {
        for (int32_t id : {ev::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS, ev::EVT_SEARCH_MESSAGE_BY_TOTAL_FAILED})
            if (answered(id, to_totals)) answer = id;
        return answer != 0;
    }));
    deliver(answer, answer_to(answer, to_totals));
    settle();
    EXPECT_TRUE(panel->empty_label()->IsVisible());
    EXPECT_FALSE(panel->tree()->IsVisible());
}

TEST_F(SearchPanel, AChatRecordWithOneMessageShowsItHighlightedAndMoreShowTheCount) {
    ASSERT_EQ(static_cast<uint32_t>(global_data().user_mgr.get_user_number()), group_card_test::kMe);
    search(L"开会");
    group_card_test::plugins().chats.notify_text = L"明天开会吗";
    qel::pub::GetMsgTocalInfoImpl result;
    for (auto [session, type, count] :
         {std::tuple{10002u, 1u, 1u}, std::tuple{group_card_test::kMe, 1u, 3u}}) {
        parlo::types::SessionMessageCount entry;
        entry.sessionId = session;
        entry.sessionType = type;
        entry.count = count;
        entry.message = std::make_shared<parlo::types::MessageItem>(
            L"m", session, parlo::types::SessionType::User, session, 1, parlo::types::MessageType{});
        result.totals.push_back(entry);
    }
    totals(result);
    std::vector<tree_search_item*> records;
    for (int i = 0; i < panel->tree()->GetCount(); ++i)
        if (auto* row = dynamic_cast<tree_search_item*>(panel->tree()->GetItemAt(i))) records.push_back(row);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->type(), qel::popkit::search_item_chat_person);
    EXPECT_EQ(text_of(*records[0], L"second"), L"明天{c #ff0000}开会{/c}吗");
    EXPECT_EQ(records[1]->type(), qel::popkit::search_item_chat_my_device);
    EXPECT_EQ(text_of(*records[1], L"second"), L"3条相关聊天记录");

    enter_on(qel::popkit::search_item_chat_my_device);
    EXPECT_EQ(group_card_test::plugins().chats.calls,
              (std::vector<std::wstring>{L"OpenChatBySearch 4 " + std::to_wstring(group_card_test::kMe) +
                                         L" 开会"}));
    EXPECT_EQ(closes, 1);
}

TEST_F(SearchPanel, KeysSkipHeadersAndEnterOpensTheResultAndClosesTheSearch) {
    search(L"二部");
    const auto lines = shown(panel->tree());
    ASSERT_GE(lines.size(), 3u);
    ASSERT_EQ(lines[0], L"# 0");
    // The first result is selected; Up finds no result above it, Enter on a header does nothing.
    EXPECT_EQ(panel->tree()->GetCurSel(), 1);
    panel->on_key(UiLib::VK_UP);
    EXPECT_EQ(panel->tree()->GetCurSel(), 1);
    panel->tree()->SelectItem(0);
    panel->on_key(UiLib::VK_RETURN);
    settle();
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(departments.empty());
    panel->on_key(UiLib::VK_DOWN);
    EXPECT_EQ(panel->tree()->GetCurSel(), 1);

    auto* row = dynamic_cast<tree_search_item*>(panel->tree()->GetItemAt(1));
    ASSERT_NE(row, nullptr);
    const std::wstring wanted = std::to_wstring(row->tag()->value) + L" " + row->tag()->second_id;
    panel->on_key(UiLib::VK_RETURN);
    settle();
    EXPECT_EQ(departments, (std::vector<std::wstring>{wanted}));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(panel->results(qel::popkit::search_group_depart).empty());
    EXPECT_EQ(shown(panel->tree()), lines);

    search(L"王芳");
    enter_on(qel::popkit::search_item_person);
    EXPECT_EQ(group_card_test::plugins().chats.calls, (std::vector<std::wstring>{L"OpenChat 0 10002 0"}));
}

// A double click anywhere on a result row, its texts as well, opens the result as Enter does.
TEST_F(SearchPanel, ADoubleClickOnAResultRowOpensIt) {
    // The person row of a fresh search, placed.
    const auto person_row = [this]() -> tree_search_item* {
        search(L"王芳");
        window->manager().UpdateLayout();
        for (int i = 0; i < panel->tree()->GetCount(); ++i)
            if (auto* row = dynamic_cast<tree_search_item*>(panel->tree()->GetItemAt(i));
                row && row->type() == qel::popkit::search_item_person)
                return row;
        return nullptr;
    };
    struct place_case {
        const char* where;
        std::function<UiLib::POINT(tree_search_item&)> point;
    } const cases[] = {
        {"on the name",
         [](tree_search_item& row) {
             const UiLib::RECT& text = row.find_control(L"name")->GetPos();
             return UiLib::POINT{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
         }},
        {"on the row's edge", [](tree_search_item& row) {
             const UiLib::RECT& place = row.GetPos();
             return UiLib::POINT{place.left + 4, place.bottom - 4};
         }},
    };
    for (const place_case& row : cases) {
        SCOPED_TRACE(row.where);
        tree_search_item* person = person_row();
        ASSERT_NE(person, nullptr);
        group_card_test::plugins().chats.calls.clear();
        uitest::double_click_at(*window, row.point(*person));
        settle();
        EXPECT_EQ(group_card_test::plugins().chats.calls, (std::vector<std::wstring>{L"OpenChat 0 10002 0"}));
    }
}

TEST_F(SearchPanel, TheCardButtonOpensThePersonsCardAndATribeOpensItsChat) {
    search(L"霁");
    members(member_answer(7001, L"霁月群", {{20001, L"霁一"}}), panel->member_request());
    tree_search_item* person = nullptr;
    for (int i = 0; i < panel->tree()->GetCount() && !person; ++i)
        person = dynamic_cast<tree_search_item*>(panel->tree()->GetItemAt(i));
    ASSERT_NE(person, nullptr);
    EXPECT_FALSE(person->ent_member);
    window->manager().SendNotify(person->find_control(L"treebtn_open_infocard"), L"click");
    settle();
    EXPECT_EQ(group_card_test::plugins().cards.calls, (std::vector<std::wstring>{L"show_user_card 20001 0"}));
    enter_on(qel::popkit::search_item_tribe);
    EXPECT_EQ(group_card_test::plugins().chats.calls, (std::vector<std::wstring>{L"OpenChat 3 7001 0"}));
    EXPECT_EQ(closes, 1);
}

class SearchSelect : public GroupCardTest {
protected:
    // A picker of enterprise 1002 in the mobile mode with at most `max` entries, searching `key`.
    panel_search_result_select_impl* open_and_search(int32_t max, const wchar_t* key) {
        const std::vector<uint32_t> ents{popkit_test::kOwnEnt};
        picker.set_options(qel::popkit::ChooseUserDlgBase::kSourceEnt,
                           qel::popkit::ChooseUserDlgBase::kEntryPhoneMode, max, nullptr, nullptr, nullptr,
                           &ents, false, false);
        open(picker);
        auto* panel = dynamic_cast<panel_search_result_select_impl*>(window->GetVirtualWnd(L"search"));
        if (!panel) return nullptr;
        panel->Search(key);
        EXPECT_TRUE(panel->fire_search_timer());
        settle();
        return panel;
    }
    static void event_on(tree_search_item& row, int type) {
        // A press selects the row before its release.
        if (type == UiLib::UIEVENT_BUTTONUP) row.GetOwner()->SelectItem(row.GetOwner()->GetItemIndex(&row));
        UiLib::TEventUI event;
        event.Type = type;
        event.pSender = &row;
        row.DoEvent(event);
        settle();
    }
    static std::vector<bool> ticks(panel_search_result_select_impl& panel) {
        std::vector<bool> states;
        for (tree_search_item* row : panel.result_rows()) states.push_back(row->GetCheckBox()->GetCheck());
        return states;
    }

    popkit_test::all_sources_picker picker;
};

TEST_F(SearchSelect, TheMobileModeListsEachPersonTwiceAndTheButtonUpTicks) {
    panel_search_result_select_impl* panel = open_and_search(0, L"王芳");
    ASSERT_NE(panel, nullptr);
    const std::vector<tree_search_item*> rows = panel->result_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->id(), L"10002");
    EXPECT_EQ(rows[0]->kind, 1);
    EXPECT_EQ(rows[1]->id(), L"10002");
    EXPECT_EQ(rows[1]->kind, 2);
    EXPECT_EQ(text_of(*rows[0], L"lab_phone_tag"), L"账号");
    EXPECT_EQ(text_of(*rows[1], L"lab_phone_tag"), L"手机号");

    event_on(*rows[0], UiLib::UIEVENT_BUTTONUP);
    event_on(*rows[1], UiLib::UIEVENT_DBLCLICK);
    EXPECT_EQ(ticks(*panel), (std::vector<bool>{true, false}));
    event_on(*rows[1], UiLib::UIEVENT_BUTTONUP);
    EXPECT_EQ(ticks(*panel), (std::vector<bool>{true, true}));
    EXPECT_EQ(picker.chosen_size(), 2);
    EXPECT_TRUE(picker.is_chosen(L"10002", 1));
    EXPECT_TRUE(picker.is_chosen(L"10002", 2));

    // Only the row of that kind changes.
    panel->select_item(L"10002", 1, false);
    EXPECT_EQ(ticks(*panel), (std::vector<bool>{false, true}));
    EXPECT_FALSE(picker.is_chosen(L"10002", 1));
    EXPECT_TRUE(picker.is_chosen(L"10002", 2));
}

TEST_F(SearchSelect, TickingPastThePickersMaximumUnticksTheRow) {
    panel_search_result_select_impl* panel = open_and_search(1, L"王芳");
    ASSERT_NE(panel, nullptr);
    const std::vector<tree_search_item*> rows = panel->result_rows();
    ASSERT_EQ(rows.size(), 2u);
    panel->tree()->SelectItem(0);
    panel->on_key(UiLib::VK_RETURN);
    panel->on_key(UiLib::VK_DOWN);
    panel->on_key(UiLib::VK_RETURN);
    settle();
    EXPECT_EQ(ticks(*panel), (std::vector<bool>{true, false}));
    EXPECT_EQ(picker.chosen_size(), 1);
    EXPECT_TRUE(picker.is_chosen(L"10002", 1));
    // The picker's limit toast shows on its window.
    int toasts = 0;
    for (UiLib::HWND toast : UiLib::FindWindows(L"ToastWnd"))
        if (UiLib::CWindowWnd* shown = UiLib::CWindowWnd::FromHandle(toast);
            shown && shown->GetOwner() == window->GetHWND())
            ++toasts;
    EXPECT_EQ(toasts, 1);
}

TEST_F(SearchSelect, ThePanelGoesWithItsLastReferenceOnly) {
    ASSERT_NE(window->Create(nullptr, L"search", 0, 0), nullptr);
    auto* panel = new panel_search_result_select_impl;
    ASSERT_TRUE(panel->create_panel(L"picker", window.get()));
    EXPECT_FALSE(panel->create_panel(L"", window.get()));
    EXPECT_FALSE(panel->create_panel(L"picker", nullptr));
    panel->add_ref();
    panel->release();
    EXPECT_EQ(window->GetVirtualWnd(L"picker"), panel);
    panel->release();
    EXPECT_EQ(window->GetVirtualWnd(L"picker"), nullptr);
}

}  // namespace

// The module object and "ihomeview_interface": the item handed to the main window, the
// subscriptions, the page container's (type, id) rules and the hand-over of host events.
#include <atomic>
#include <thread>
#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/tab_layout.h>

#include "framework/text.h"
#include "homeview/dlg_impl.h"
#include "homeview/dlg_single_panel.h"
#include "homeview/plugin_services.h"
#include "homeview_fixture.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel::homeview;

TEST_F(HomeviewTest, RegistrationHandsTheContainerToTheMainWindowAndSubscribesTheEventsInOrder) {
    regist();
    ASSERT_EQ(host_.tabs.size(), 1u);
    const auto& tab = host_.tabs.front();
    EXPECT_EQ(tab.show_kind, 0);
    EXPECT_EQ(tab.page_kind, 6);
    EXPECT_EQ(tab.name, L"right_panel");
    EXPECT_EQ(tab.layout_file, L"right_panel.xml");
    // The cast converts to the base the item holds before comparing, because a base subobject may
    // lie at another address than the object itself.
    EXPECT_EQ(tab.window, static_cast<UiLib::IVirtualWindow*>(container()));

    ASSERT_EQ(host_.subscriptions.size(), 2u);
    EXPECT_EQ(host_.subscriptions[0].event_type, 3);
    // Both id lists are compared as ordered vectors, so moving an id within a subscription fails
    // the test just as dropping or adding one does.
    EXPECT_EQ(host_.subscriptions[0].ids,
              (std::vector<int32_t>{21236, 21235, 21238, 21237, 21197, 21198, 21210, 21242, 21243, 21244,
                                    21245, 21246, 21247, 21248, 21249, 21269, 21274, 21147, 21146, 21279}));
    EXPECT_EQ(host_.subscriptions[1].event_type, 0);
    EXPECT_EQ(host_.subscriptions[1].ids,
              (std::vector<int32_t>{24237, 22235, 22231, 24256, 24257, 24259, 24295, 24296,
                                    24297, 24294, 24218, 24219, 24301, 24306, 24305, 24303,
                                    24332, 24179, 24356, 24361, 24362, 24360, 24220, 24187}));
    for (const auto& each : host_.subscriptions) EXPECT_EQ(each.module, static_cast<qel::kx::idll*>(plugin_));

    // The page container lies in "right_panel" showing its initial page.
    ASSERT_NE(tabs(), nullptr);
    // Tabs are counted from 0 and the notice page is tab 10 in the step table further down, so
    // eleven pages fill the indices 0 to 10.
    EXPECT_EQ(tabs()->GetCount(), 11);
    EXPECT_EQ(tabs()->GetCurSel(), 0);
    UiLib::CControlUI* panel = window_->find<UiLib::CControlUI>(L"right_panel");
    bool inside = false;
    // The walk starts at the page container itself and climbs until a control has no parent;
    // `inside` stays true once the panel has been met.
    for (UiLib::CControlUI* up = tabs(); up; up = up->GetParent()) inside = inside || up == panel;
    EXPECT_TRUE(inside);
    EXPECT_EQ(home()->get_current_page(), 0);

    // A second registration makes no second container.
    dlg_impl* first = container();
    regist();
    EXPECT_EQ(container(), first);
    // The main window is handed an item at each registration, so its count grows to two while the
    // container pointer stays the same.
    EXPECT_EQ(host_.tabs.size(), 2u);
}

TEST_F(HomeviewTest, OnlyTheExactInterfaceNameIsAnswered) {
    regist();
    void* found = nullptr;
    // Near misses: a trailing blank, a capital first letter, a shortened name and an empty one.
    // The match is exact and case-sensitive, with nothing trimmed.
    for (const wchar_t* name : {L"ihomeview_interface ", L"IHomeview_interface", L"ihomeview", L""})
        EXPECT_FALSE(plugin_->query_interface(&found, name)) << qel::kx::utility::wide_to_utf8(name);
    EXPECT_TRUE(plugin_->query_interface(&found, L"ihomeview_interface"));
    EXPECT_NE(found, nullptr);
}

TEST_F(HomeviewTest, ARefusedItemLeavesEveryOperationWithoutEffect) {
    // Has to be set before regist(), since the host gives its answer while the module registers.
    // The container exists even after a refusal, so the calls below run against a real object and
    // must leave page type 0 and an empty id.
    host_.accept_tabs = false;
    regist();
    ASSERT_NE(container(), nullptr);
    home()->show_page(L"7", page_user);
    home()->show_web_page(L"https://example.invalid/");
    home()->show_auth_msg(L"3");
    EXPECT_EQ(home()->get_current_page(), 0);
    EXPECT_EQ(container()->get_current_page(), 0);
    EXPECT_TRUE(container()->current_id().empty());
}

TEST_F(HomeviewTest, ShowPageSwitchesLoadsAndRemembersByType) {
    regist();
    ihomeview_interface* view = home();
    // A user page load writes the id on the summary: wiped after each step, counted when written.
    int user_loads = 0;
    // Called after every step. The ASSERT inside returns from this lambda only, so the step loop
    // goes on even when the label is missing.
    const auto count_user_load = [&] {
        UiLib::CControlUI* label = container()->user_page()->GetRoot()->FindControl(L"lab_id");
        ASSERT_NE(label, nullptr);
        // The comparison adds 1 or 0. Without the wipe on the next line, an id left over from an
        // earlier step would be counted again.
        user_loads += label->GetText().str() == L"7";
        label->SetText(L"");
    };
    // `tab` is the selected tab and `current` the page type the interface reports. They are
    // separate columns because some calls move the tab without changing the remembered type and
    // id.
    struct step {
        const char* what;
        const wchar_t* id;
        int type;
        int tab, current;
        const wchar_t* remembered;
    };
    // The rows form one sequence on one container, so each starts from the state the row before it
    // left. After "biz1" the state is type 10; asking for department "9" selects tab 2 but still
    // reports 10 and "biz1", and the web row does the same with tab 5. Inserting or reordering
    // rows changes what the later ones expect.
    const step steps[] = {
        {"the initial page once", L"", page_initial, 0, 0, L""},
        {"a user", L"7", page_user, 1, 1, L"7"},
        {"the same user again reloads", L"7", page_user, 1, 1, L"7"},
        {"a notice type", L"biz1", page_busi_notice, 10, 10, L"biz1"},
        {"the same notice type again: nothing", L"biz1", page_busi_notice, 10, 10, L"biz1"},
        {"a department tab only", L"9", page_department, 2, 10, L"biz1"},
        {"the web tab only", L"", page_web, 5, 10, L"biz1"},
        {"the initial page", L"", page_initial, 0, 0, L""},
        {"the initial page twice: nothing", L"", page_initial, 0, 0, L""},
    };
    for (const step& s : steps) {
        view->show_page(s.id, s.type);
        EXPECT_EQ(tabs()->GetCurSel(), s.tab) << s.what;
        EXPECT_EQ(view->get_current_page(), s.current) << s.what;
        EXPECT_EQ(container()->current_id(), s.remembered) << s.what;
        count_user_load();
    }
    EXPECT_EQ(user_loads, 2) << "a user shown again is loaded again";
    EXPECT_EQ(host_.log.count(L"dlg_busi_notice_panel::show_curr_sel(LPCTSTR msg_type) msg_type=biz1 "), 1)
        << "a notice type shown again is not";

    // The department tab shown through the enterprise form keeps no id.
    view->show_page(L"3", page_tribe);
    // A reset takes effect only when id and type both match what is showing; the first two calls
    // each get one of them wrong, the third matches both and returns to the initial page.
    view->reset_page_if_showing(L"4", page_tribe);
    EXPECT_EQ(view->get_current_page(), page_tribe) << "another tribe leaves the page";
    view->reset_page_if_showing(L"3", page_user);
    EXPECT_EQ(view->get_current_page(), page_tribe) << "the same id of another type leaves it";
    view->reset_page_if_showing(L"3", page_tribe);
    EXPECT_EQ(view->get_current_page(), page_initial);
    EXPECT_EQ(tabs()->GetCurSel(), 0);

    view->show_page(nullptr, page_user);
    EXPECT_EQ(view->get_current_page(), page_initial) << "a null id is refused";
    view->show_auth_msg(nullptr);
    EXPECT_EQ(host_.log.count(L"dlg_impl::show_auth_msg(LPCTSTR id) id is null!"), 1);
    EXPECT_EQ(view->get_current_page(), page_initial);
    view->show_auth_msg(L"12");
    EXPECT_EQ(view->get_current_page(), page_auth_msg);
    EXPECT_EQ(container()->current_id(), L"12");
    // Unlike show_page with page_web in the table above, which moved the tab only, this call also
    // changes the reported type.
    view->show_web_page(L"about:blank");
    EXPECT_EQ(view->get_current_page(), page_web) << "the web page becomes the current type";
    EXPECT_EQ(container()->current_id(), L"12") << "and keeps the id";
    view->show_create_ent();
    EXPECT_EQ(tabs()->GetCurSel(), page_create_ent);
    EXPECT_TRUE(container()->current_id().empty());
    // This form does make the department the current type, where show_page with page_department
    // left the type alone.
    view->show_depart_page_ex(5, false);
    EXPECT_EQ(view->get_current_page(), page_department);
    view->show_ent_sel_web(4242, 1);
    EXPECT_EQ(view->get_current_page(), page_department)
        << "an enterprise the directory lacks changes nothing";
}

TEST_F(HomeviewTest, AHostEventRunsItsHandlersOnTheUiThreadWhileTheEventThreadWaits) {
    regist();
    // Atomic because the flags and counters of this test are shared between the UI thread and the
    // event thread.
    std::atomic<bool> on_ui_thread{false};
    std::atomic<bool> sender_waiting{false};
    UiLib::EventHandler handler = [&](UiLib::EventArgs& args) {
        on_ui_thread = UiLib::Dispatcher::IsMainThread() && args.wParam == 55;
        // Sampled inside the handler: one waiting caller at this moment means the event thread is
        // still blocked in its on_event call.
        sender_waiting = get_event_center().WaitingCallers() == 1;
    };
    // Registration goes by the handler's address, so the same pointer is passed to RemoveEvent
    // below, before the local goes out of scope.
    get_event_center().RegisterEvent(24218, &handler);
    // A payload object that counts its releases and does not delete itself, as the instances live
    // on the stack.
    struct counted : qel::kx::interface_base {
        std::atomic<int>* released;
        explicit counted(std::atomic<int>* r) : released(r) {}
        void release() override { ++*released; }
        bool query_interface(void**, const wchar_t*) override { return false; }
        const wchar_t* name() override { return L"counted"; }
    };
    std::atomic<int> released{0};
    counted one(&released), two(&released);
    std::atomic<bool> returned{false};
    // The events are sent from a second thread so that this one, the UI thread, is free to run the
    // handlers.
    std::thread event_thread([&] {
        qel::kx::event_param param;
        param.obj1 = &one;
        param.obj2 = &two;
        EXPECT_EQ(plugin_->on_event(0, 24218, 55, 0, &param), 0);
        plugin_->on_event(0, 24219, 0, 0, nullptr);  // no payload: nothing to release
        returned = true;
    });
    // Pumping has to come before the join: the event thread waits for a handler that runs on this
    // thread, so joining first would block both.
    EXPECT_TRUE(uitest::pump_until([&] { return returned.load(); }));
    event_thread.join();
    get_event_center().RemoveEvent(24218, &handler);
    EXPECT_TRUE(on_ui_thread);
    EXPECT_TRUE(sender_waiting);
    // Two payload objects share the counter, and the second event carries none, so the total is 2.
    EXPECT_EQ(released, 2);
}

}  // namespace

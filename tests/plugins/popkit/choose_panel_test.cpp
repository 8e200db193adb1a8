// The member-picker interface over the seeded directory: the modal operations hand the caller a
// result map made before the window opens, the embedded picker, and the enterprise choice.
#include <functional>
#include <uilib/dispatcher.h>
#include <uitest/ui_driver.h>

#include "fake_directory_managers.h"
#include "interface/container_impl.h"
#include "picker_fixture.h"
#include "popkit/choose_rows.h"
#include "popkit/choose_user_panel_impl.h"
#include "popkit/dlg_choose_wrapper.h"
#include "popkit/enterprise_selector_dlg.h"
#include "popkit/plugin_services.h"

namespace {

using popkit_test::kOwnEnt;
using popkit_test::PickerTest;
using qel::popkit::choose_user_panel_impl;
using qel::popkit::dlg_choose_wrapper;
using entries = std::vector<std::pair<std::wstring, std::wstring>>;

// Runs the panel's operations against the seeded directory. A modal operation blocks its caller,
// so a test calls answer_picker first and the operation right after; the posted answer then waits
// for the window.
class ChoosePanel : public PickerTest {
protected:
    // Work posted into the picker window's modal loop: ticks the first row of each user of `ticks`
    // and confirms (or closes with Cancel).
    void answer_picker(std::vector<std::wstring> ticks, bool confirm = true) {
        // The names are moved into the closure because answer_picker returns before this work
        // runs; a reference to its parameter would dangle by then.
        UiLib::Dispatcher::Post([this, ticks = std::move(ticks), confirm] {
            auto* shown = popkit_test::open_window<dlg_choose_wrapper>(L"dlg_choose_wrapper");
            ASSERT_NE(shown, nullptr);
            // Closes the window also when an ASSERT leaves the lambda early; otherwise the panel's
            // call would never return to the test.
            popkit_test::close_when_left net(shown->GetHWND());
            UiLib::CPaintManagerUI& manager = shown->UiLib::WindowImplBase::GetPaintManager();
            manager.UpdateLayout();
            expand_department(manager, L"A");
            for (const auto& user : ticks) {
                const auto rows = rows_of(user, 1, manager.GetRoot());
                ASSERT_FALSE(rows.empty()) << user.size();
                tick(rows.front(), true);
            }
            manager.UpdateLayout();
            if (confirm) {
                uitest::click(*shown, manager, L"btn_ok");
            } else {
                uitest::click(*shown, manager, L"btn_cancel");
            }
        });
    }
    // Reads a map and gives up the caller's reference, so it may be called once for each map and
    // the pointer is not to be used afterwards. A null pointer becomes a "no map" entry, which no
    // test expects, so a missing map can't be taken for an empty one.
    static entries result_of(qel::kx::istr2str_map* map) {
        if (!map) return {{L"no map", L""}};
        entries got = entries_of(map);
        map->release();
        return got;
    }
    choose_user_panel_impl panel;
};

// The value of a required user: the person record's name, except with one enterprise and no other
// offered, where the name shown stays; required users come back only with include_required.
TEST_F(ChoosePanel, TheResultMapNamesTheChosenUsersByTheRules) {
    // User 10003 is required and passed in as 来访者, while 10002 is ticked in the window. The first
    // case leaves 10003 out, the second returns it under its recorded name 李娜, and the third, with
    // kOwnEnt alone and multi off, keeps 来访者.
    const struct {
        bool include_required;
        std::vector<uint32_t> ents;
        bool multi;
        entries expected;
    } cases[] = {
        {false, {}, true, {{L"10002", L"王芳"}}},
        {true, {}, true, {{L"10002", L"王芳"}, {L"10003", L"李娜"}}},
        {true, {kOwnEnt}, false, {{L"10002", L"王芳"}, {L"10003", L"来访者"}}},
    };
    for (const auto& c : cases) {
        qel::kx::istr2str_map* required = new_map({{L"10003", L"来访者"}});
        auto* ents = new qel::kx::ivec_uint32_impl;
        for (uint32_t id : c.ents) ents->push_back(id);
        qel::kx::istr2str_map* out = nullptr;
        answer_picker({L"10002"});
        EXPECT_TRUE(panel.choose_users_ex(nullptr, nullptr, required, nullptr, 2, 1, 0, c.include_required, &out,
                                          ents, c.multi));
        EXPECT_EQ(result_of(out), c.expected) << c.include_required << c.multi;
        ents->release();
        required->release();
    }
}

// The four operations take different arguments, so each is wrapped to take just the map pointer,
// and the same two rounds are run on it: confirmed, then cancelled.
TEST_F(ChoosePanel, EachModalPickerAnswersItsMapAlsoWhenCancelled) {
    const std::function<bool(qel::kx::istr2str_map**)> runs[] = {
        [&](qel::kx::istr2str_map** out) {
            return panel.choose_users(nullptr, nullptr, 8, 1, 0, false, out, 0, true);
        },
        [&](qel::kx::istr2str_map** out) {
            return panel.choose_single_users(nullptr, nullptr, nullptr, nullptr, 1, 0, false, L"10002", out);
        },
        [&](qel::kx::istr2str_map** out) {
            return panel.choose_depart_users(nullptr, nullptr, nullptr, nullptr, 1, 0, false,
                                             static_cast<int32_t>(kOwnEnt), L"A", out);
        },
        [&](qel::kx::istr2str_map** out) { return panel.choose_share_link_users(nullptr, 9, out); },
    };
    for (const auto& run : runs) {
        qel::kx::istr2str_map* out = nullptr;
        answer_picker({L"10002"});
        EXPECT_TRUE(run(&out));
        EXPECT_EQ(result_of(out), (entries{{L"10002", L"王芳"}}));
        // result_of has released the first map, so the pointer is cleared; a map found after the
        // second round must come from that round.
        out = nullptr;
        answer_picker({L"10002"}, false);
        // 10002 is ticked in this round too, yet the map has to come back empty.
        EXPECT_FALSE(run(&out));
        EXPECT_EQ(result_of(out), entries{}) << "the caller's map, empty";
    }
}

TEST_F(ChoosePanel, TheEmbeddedPickerAnswersItsChoiceAndASecondOneReplacesIt) {
    // A marker that is compared but never dereferenced: any address that is neither null nor a map
    // would do. It shows that without an embedded picker the caller's pointer is left as it was,
    // not set to null.
    qel::kx::istr2str_map* untouched = reinterpret_cast<qel::kx::istr2str_map*>(this);
    panel.get_chosen_users(&untouched);
    EXPECT_EQ(untouched, reinterpret_cast<qel::kx::istr2str_map*>(this));
    EXPECT_EQ(panel.get_chosen_count(), 0);

    // The window has to exist before a picker is embedded, as the panel looks for the container by
    // name in it.
    ASSERT_NE(window->Create(nullptr, L"picker", 0, 0), nullptr);
    window->ResizeClient(640, 460);
    ASSERT_NE(panel.create_choose_panel(nullptr, 8, 1, 0, L"picker", window.get()), nullptr);
    window->manager().UpdateLayout();
    tick(rows_of(L"10002").front(), true);
    EXPECT_EQ(panel.get_chosen_count(), 1);
    qel::kx::istr2str_map* out = nullptr;
    panel.get_chosen_users(&out);
    EXPECT_EQ(result_of(out), (entries{{L"10002", L"王芳"}}));

    ASSERT_NE(panel.create_choose_panel(nullptr, 8, 1, 0, L"picker", window.get()), nullptr);
    EXPECT_EQ(control<UiLib::CContainerUI>(L"picker")->GetCount(), 1) << "the first picker left";
    // The tick made in the first picker doesn't carry over to its replacement.
    EXPECT_EQ(panel.get_chosen_count(), 0);
    // The call fails for want of the container, but the picker embedded before is taken out all
    // the same, so "picker" ends up empty.
    EXPECT_EQ(panel.create_choose_panel(nullptr, 8, 1, 0, L"no_such_container", window.get()), nullptr);
    EXPECT_EQ(control<UiLib::CContainerUI>(L"picker")->GetCount(), 0);
}

// A directory that caches the one enterprise kOwnEnt, which the user does not manage.
class one_enterprise : public fake_directory::directory {
public:
    // Makes a new list at each call and keeps no hold on it; the reference passes to the caller.
    void get_ent_ids(qel::kx::ivec_uint32** out) override {
        auto* ids = new qel::kx::ivec_uint32_impl;
        ids->push_back(kOwnEnt);
        *out = ids;
    }
};

// The seeded directory has several enterprises, so the window opens, and OK without a choice
// answers the master enterprise. With one_enterprise in its place no answer is posted: a window
// opened there would leave the test waiting.
TEST_F(ChoosePanel, TheEnterpriseChoiceAsksOnlyBetweenSeveral) {
    bool shown = false;
    UiLib::Dispatcher::Post([&shown] {
        auto* selector = popkit_test::open_window<qel::popkit::EnterpriseSelectorDlg>(L"EnterpriseSelectorDlg");
        shown = selector != nullptr;
        if (selector) uitest::click(*selector, selector->GetPaintManager(), L"btn_ok");
    });
    const std::list<uint32_t> others{777};
    EXPECT_EQ(panel.select_enterprise(nullptr, nullptr),
              static_cast<uint32_t>(global_data().enterprise_mgr->get_master_ent()));
    EXPECT_TRUE(shown);

    one_enterprise single;
    // A copy of the globals takes the replaced manager, so the shared ones keep theirs. The
    // services point to the copy until the last line, which must run before data and single go out
    // of scope.
    qel::kx::statebank_wrapper data = global_data();
    *data.enterprise_mgr.out() = &single;
    qel::popkit::services().global_data = &data;
    EXPECT_EQ(panel.select_enterprise(nullptr, &others), kOwnEnt) << "the only one, without a window";
    EXPECT_EQ(panel.select_enterprise_ex(nullptr, &others), 0u) << "not managed";
    qel::popkit::services().global_data = &global_data();
}

}  // namespace

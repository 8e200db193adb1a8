/*
 * Puts the panels between real global data and recording fakes, so a test prepares a group,
 * operates a panel and reads the calls and scripts that result. SetUp builds on the registered
 * plug-in, installs the fakes as host modules and diverts page scripts into `scripts_`; TearDown
 * takes all of that out again before the plug-in is unregistered. The helpers write to the shared
 * tribe data directly and raise no event themselves, so a test that wants a panel to notice a
 * later change has to announce it.
 */
#pragma once

#include <initializer_list>
#include <list>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uitest/ui_driver.h>

#include "interface/module_ids.h"
#include "panel_fakes.h"
#include "plugin_fixture.h"
#include "talkpane/page_script.h"
#include "talkpane/plugin_services.h"
#include "test_folders.h"

// The plug-in over the real global data (signed in as 1001), with the skins and texts of the
// source tree and recording stand-ins for the group facade, popkit, peoplepane and the browser.
class PanelTest : public PluginTest {
protected:
    struct member {
        uint32_t id;
        int32_t role;
        const wchar_t* nick = L"";
        int32_t forbid_talk = 0;
        int32_t forbid_type = -1;
    };
    struct group_spec {
        uint32_t id;
        int32_t type = 0;
        int32_t invitation = 0;
        bool complete = true;
        // An initializer_list only refers to its elements, so a copy of the spec must not be used
        // after the original list is gone; passing the spec straight to add_group is fine.
        std::initializer_list<member> members;
        uint32_t ent_id = 0;
    };

    // The base goes first because it registers the plug-in and fills the host's modules. The group
    // pointer is set afterwards and so replaces whatever registration left there.
    void SetUp() override {
        PluginTest::SetUp();
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
        UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
        qel::talkpane::services().group = &group_;
        popkit_.answers = {{qel::popkit::ichoose_user_panel::interface_name, &picker_},
                           {qel::popkit::dlg_info_card_interface::interface_name, &cards_},
                           {qel::popkit::capture_screen_interface::interface_name, &capture_}};
        people_module_.answers = {{qel::peoplepane::ipeoplepane::interface_name, &people_}};
        browser_module_.answers = {{qel::browser::browser_interface::interface_name, &browser_}};
        host_.modules[qel::kx::module_ids::popkit] = &popkit_;
        host_.modules[qel::kx::module_ids::peoplepane] = &people_module_;
        host_.modules[qel::kx::module_ids::browser] = &browser_module_;
        // The runner captures this fixture, so the previous one is kept for TearDown to put back.
        // A script sent to the browser fake's control is stored as "page: ...", any other as
        // "other: ..."; while that control is null, a null target counts as the page.
        previous_runner_ = qel::talkpane::set_script_runner(
            [this](UiLib::CCefBrowserUI* control, const std::wstring& script) {
                scripts_.push_back((control == browser_.control ? L"page: " : L"other: ") + script);
                return true;
            });
    }

    // The runner, modules and group pointer refer to members of this object, so they are withdrawn
    // before the base unregisters the plug-in, which then no longer reaches the fakes.
    void TearDown() override {
        qel::talkpane::set_script_runner(previous_runner_);
        for (const wchar_t* id :
             {qel::kx::module_ids::popkit, qel::kx::module_ids::peoplepane, qel::kx::module_ids::browser})
            host_.modules.erase(id);
        qel::talkpane::services().group = nullptr;
        PluginTest::TearDown();
    }

    qel::kx::statebank_wrapper& data() { return *qel::talkpane::services().global_data; }

    template <class T>
    T* made(const wchar_t* name) {
        void* out = nullptr;
        EXPECT_TRUE(host_.modules[qel::kx::module_ids::statebank]->query_interface(&out, name)) << name;
        return static_cast<T*>(out);
    }

    // The record is completed, members and full flag included, before add_tribe makes it visible
    // to the plug-in. All groups get the same name, so tests tell them apart by id.
    void add_group(const group_spec& spec) {
        auto* tribe = made<qel::glb::itribe_info>(L"itribe_info");
        ASSERT_NE(tribe, nullptr);
        tribe->tribe_id = spec.id;
        tribe->tribe_name->assign(L"项目组");
        tribe->tribe_type = spec.type;
        tribe->member_invitation_flag = spec.invitation;
        tribe->enter_id = spec.ent_id;
        for (const auto& m : spec.members) {
            auto* record = made<qel::glb::itribe_member_info>(L"itribe_member_info");
            ASSERT_NE(record, nullptr);
            record->user_id = m.id;
            record->member_identity = m.role;
            record->nick_name->assign(m.nick);
            record->forbid_talk = m.forbid_talk;
            record->forbid_type = m.forbid_type;
            ASSERT_TRUE(tribe->set_member(m.id, record));
        }
        tribe->set_full_flag(spec.complete ? 1 : 0);
        ASSERT_TRUE(data().tribe_mgr->add_tribe(tribe, true));
    }

    // The lock spans both the search and the write because find_tribe gives a bare pointer into
    // the manager's data. An unknown group is passed over silently.
    void set_complete(uint32_t group, bool complete) {
        data().tribe_mgr->lock();
        if (auto* tribe = data().tribe_mgr->find_tribe(group)) tribe->set_full_flag(complete ? 1 : 0);
        data().tribe_mgr->unlock();
    }

    // Changes nothing if the group or the member is unknown, so a mistyped id shows up only in the
    // test's later expectations.
    void set_talk(uint32_t group, uint32_t user, int32_t forbid_talk, int32_t forbid_type) {
        data().tribe_mgr->lock();
        if (auto* tribe = data().tribe_mgr->find_tribe(group))
            if (auto* record = tribe->find_member(user)) {
                record->forbid_talk = forbid_talk;
                record->forbid_type = forbid_type;
            }
        data().tribe_mgr->unlock();
    }

    // The group's forbidden-talk list.
    void mute_list(uint32_t group, std::list<uint32_t> muted) {
        // The group must have been added before: the pointer found is used at once.
        data().tribe_mgr->lock();
        data().tribe_mgr->find_tribe(group)->black_list = std::move(muted);
        data().tribe_mgr->unlock();
    }

    // Runs everything posted to the UI dispatcher so far.
    static void drain() {
        bool done = false;
        // The marker goes behind the work already waiting, so by the time it runs that work has
        // run too. Work posted by those tasks may land behind the marker and needs another drain.
        UiLib::Dispatcher::Post([&done] { done = true; });
        ASSERT_TRUE(uitest::pump_until([&done] { return done; }));
    }

    // Copied into a wstring while the temporary returned by GetString is still alive.
    static std::wstring lang(const wchar_t* group, const wchar_t* key) {
        return UiLib::CLanguageUI::GetString(group, key).GetData();
    }

    panel_fakes::group_facade group_;
    panel_fakes::picker picker_;
    panel_fakes::cards cards_;
    panel_fakes::capture capture_;
    panel_fakes::people people_;
    panel_fakes::browser browser_;
    panel_fakes::answering_module popkit_;
    panel_fakes::answering_module people_module_;
    panel_fakes::answering_module browser_module_;
    std::vector<std::wstring> scripts_;
    qel::talkpane::script_runner previous_runner_;
};

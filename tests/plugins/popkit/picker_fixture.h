#pragma once

// Pickers over the real global data, filled by the SDK bridge from the local service's seeded store
// (the demo enterprise 1001 and an enterprise 1002 of our own, both the signed-in user's; two
// friends stored as the bridge stores them), hosted offscreen in a plain window that records the picker's count events. The
// bridge's user facade seen by popkit is a recorder of the binding requests.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <uilib/uilib.h>
#include <vector>

#include <peers/loopback/service_store.h>

#include "bridge_facades.h"
#include "bridge_sign_in.h"
#include "fake_host.h"
#include "interface/statebank_wrapper.h"
#include "null_group_facade.h"
#include "popkit/choose_tree_controls.h"
#include "popkit/choose_user_base.h"
#include "popkit/picker_host.h"

namespace popkit_test {

// Enterprise 1002: departments "A" (order 1, with sub-department "A1") and "B" (order 2), listed
// in the store B first; 10002 in A and A1, 10003 in B, 10004 in A1 (its card with a 40-character
// e-mail address).
inline constexpr uint32_t kDemoEnt = 1001, kOwnEnt = 1002;

// The binding requests popkit makes, in order: "one <id>" or "many <id> <id>...".
class binding_recorder : public recording_user_facade {
public:
    uint32_t GetUserBindingInfo(uint32_t user) override {
        asked.push_back(L"one " + std::to_wstring(user));
        return 1;
    }
    uint32_t GetUserBindingInfos(const std::list<uint32_t>& users) override {
        std::wstring text = L"many";
        for (uint32_t user : users) text += L" " + std::to_wstring(user);
        asked.push_back(text);
        return 1;
    }
    std::vector<std::wstring> asked;
};

// A picker loading every source at its window start, as the generic picker does.
class all_sources_picker : public qel::popkit::ChooseUserDlgBase {
public:
    void DoInitVirtualWnd() override {
        ChooseUserDlgBase::DoInitVirtualWnd();
        init_recent();
        init_all_ents();
        init_buddies();
    }
};

// The open window of class `class_name` as `Window` (work posted into its modal loop finds it so).
template <class Window>
Window* open_window(const wchar_t* class_name) {
    return dynamic_cast<Window*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(class_name)));
}

// The group requests popkit makes, in order: "info <id>" or "members <id>".
class group_recorder : public null_group_facade {
public:
    uint32_t GetGroupInfo(uint32_t group, int32_t) override {
        asked.push_back(L"info " + std::to_wstring(group));
        return 1;
    }
    uint32_t GetGroupMembers(uint32_t group, uint32_t) override {
        asked.push_back(L"members " + std::to_wstring(group));
        return 1;
    }
    std::vector<std::wstring> asked;
};

// A plain window carrying one picker page in its container "picker".
class picker_window : public UiLib::WindowImplBase,
                      public UiLib::VirtualWindowBase,
                      public qel::popkit::picker_host {
public:
    picker_window() : VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"picker_test_window"; }
    UiLib::CDuiString GetSkinFile() override;
    void on_picker_event(int32_t id, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override {
        events.push_back({id, static_cast<int>(wparam), static_cast<int>(lparam)});
    }
    // Opens the window and adds the picker, whose window start then runs.
    void open(qel::popkit::ChooseUserDlgBase& picker);
    UiLib::CPaintManagerUI& manager() { return m_PaintManager; }

    struct event {
        int32_t id;
        int wparam;
        int lparam;
        bool operator==(const event&) const = default;
    };
    std::vector<event> events;
};

// Made first in work posted into a modal loop: when the work ends, by any path, a window still
// open is closed (code 0), so a failed check ends the loop instead of leaving it waiting.
class close_when_left {
public:
    explicit close_when_left(UiLib::HWND window) : window_(window) {}
    ~close_when_left();

private:
    UiLib::HWND window_;
};

class PickerTest : public ::testing::Test {
public:
    // The card tests' process: popkit reaches the bridge's own facades (the loopback service also
    // answering the user service) and httpwrap.dll and filexfer.dll loaded beside the bridge, in
    // place of the recorders. Before the first suite.
    static void use_real_facades();
    // What the user service was asked (real facades only).
    static loopback::ServiceStore& user_service_calls();

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The picker's control named `name` as `Control`.
    template <class Control>
    Control* control(const wchar_t* name) {
        return dynamic_cast<Control*>(window->manager().FindControl(name));
    }
    // Every tree row of user entry `key` of type `type` in the picker's trees (of the test's window,
    // or of the controls under `root`).
    std::vector<qel::popkit::CTreeNodeExUI*> rows_of(const std::wstring& key, int32_t type = 1,
                                                     UiLib::CControlUI* root = nullptr);
    // Shows the enterprise source and the page of the tree holding department `id` as a top row
    // or a row shown (of enterprise `ent`, any when 0), as a user turns to it: an enterprise tree
    // makes controls for the rows in its view only.
    static void show_department_page(UiLib::CPaintManagerUI& manager, const std::wstring& id, uint32_t ent);
    // Opens every department `id` shown in `manager`'s window, so that its rows come into view.
    static void expand_department(UiLib::CPaintManagerUI& manager, const std::wstring& id);
    // Ticks or unticks a row as a click on its check box does.
    static void tick(qel::popkit::CTreeNodeExUI* row, bool on);
    // The chosen list's keys, in order.
    std::vector<std::wstring> chosen_keys();
    // A new string map (the caller's reference) holding `entries`.
    static qel::kx::istr2str_map* new_map(
        const std::vector<std::pair<std::wstring, std::wstring>>& entries = {});
    static std::vector<std::pair<std::wstring, std::wstring>> entries_of(qel::kx::istr2str_map* map);
    // Opens `picker` in a new window.
    void open(qel::popkit::ChooseUserDlgBase& picker);

    static qel::kx::statebank_wrapper& global_data();
    // A folder popkit's host gives for path index `index` (ending in "/").
    static void set_path(int32_t index, std::wstring folder);
    // A UI configuration value popkit's host gives ("section/key").
    static void set_ui_config(const std::wstring& section_key, int32_t value);
    // How many events `id` the bridge has posted so far.
    static size_t events_of(int32_t id);
    // Hands the bridge's event `id` that comes after the first `after` ones (waited for) to
    // popkit's module centre, as the module object does.
    static void deliver(int32_t id, size_t after);
    static binding_recorder& bindings();
    static group_recorder& group_requests();
    // Caches group `id` with `members` in the real tribe manager; `complete` marks its member list.
    static void cache_group(uint32_t id, const std::vector<uint32_t>& members, bool complete);

    std::unique_ptr<picker_window> window;
};

}  // namespace popkit_test

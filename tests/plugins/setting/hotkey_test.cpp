// The hot-key page over the data store's real hot-key map and table, with the host's main window
// registering what the page announces.
#include <utility>

#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "setting_tree.h"
#include "uilib/hot_key.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"

namespace {

using Key = std::pair<int32_t, int32_t>;

// The helpers look at a key from three sides: text_of reads what the field shows, in_memory what
// the map holds, and table_holds what was written to the table. In the ids used here, 1 is
// capture, 2 show message, 3 lock, 6 send and 7 open main window.
class SettingHotKeys : public SettingTree {
protected:
    // Offscreen the host's registrations are refused (state 2); the cases that look at the
    // conflict labels start from registered keys.
    void mark_registered() {
        // State 1 keeps a conflict label hidden and state 2 shows it. Ids 4 and 5 are left out, as
        // the page has no label for them.
        for (uint32_t id : {1u, 2u, 3u, 6u, 7u}) keys().set_hotkey_state(id, 1);
    }
    // The pair is modifiers first, then key code. Both start at -1, so a lookup that writes
    // nothing gives {-1, -1}, which equals no key expected in these cases.
    Key in_memory(uint32_t id) {
        int32_t modifiers = -1, vk = -1;
        keys().get_hotkey(id, &modifiers, &vk);
        return {modifiers, vk};
    }
    // The key the table holds for `id`: the map is set aside and read back from the table.
    bool table_holds(uint32_t id, Key expected) {
        // Each try first overwrites the map entry with {0, 1}, so a match can only come from the
        // reload. If {6, 'Q'} is expected and the table still holds the old key, the try fails and
        // the next one starts over. The map is changed on the way, so the cases call this after
        // the window has closed.
        return uitest::pump_until([&] {
            keys().set_hotkey(id, 0, 1);
            keys().reload_hotkeys();
            return in_memory(id) == expected;
        });
    }
    static std::wstring text_of(UiLib::WindowImplBase& window, const wchar_t* name) {
        return part(window, name)->GetText().GetData();
    }
    // Focuses the key field and types the combination into it.
    static void type_key(UiLib::WindowImplBase& window, const wchar_t* field, int qt_key,
                         Qt::KeyboardModifiers modifiers) {
        // The click must really move the focus, or the key press would miss the field; the second
        // check makes sure of that. The typed key only shows in the field at this point and is
        // stored when the field loses the focus.
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), field));
        ASSERT_EQ(window.GetPaintManager().GetFocus(), part(window, field));
        uitest::press_key(window, qt_key, modifiers);
    }
};

constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

}  // namespace

TEST_F(SettingHotKeys, AFreshUserDatabaseShowsTheStoresKeysAndTheDefaultsOfCommandsWithout) {
    // Read before the window opens, so the field is compared with what the store held and not with
    // something the page wrote.
    const Key capture = in_memory(1);
    int32_t m = 0, vk = 0, state = 0;
    // This is the precondition for the default checked below: only a command without an entry gets
    // one from the page. {2, 13} is Ctrl and Enter, shown as "Ctrl + Enter".
    EXPECT_FALSE(keys().get_hotkey_ex(6, &m, &vk, &state)) << "the shipped table has no send key";
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        EXPECT_EQ(text_of(window, L"key_send_msg"), L"Ctrl + Enter");
        EXPECT_EQ(in_memory(6), Key(2, 13)) << "the default is in memory at once";
        EXPECT_EQ(text_of(window, L"key_capture"),
                  UiLib::CHotKeyUI::GetKeyString(capture.first, capture.second).GetData());
        const std::pair<uint32_t, const wchar_t*> labels[] = {{1, L"conflict_capture"},
                                                              {7, L"conflict_open_main"},
                                                              {2, L"conflict_show_msg"},
                                                              {3, L"conflict_lock_client"}};
        // Label and state are compared with each other, not with a fixed value, so the case holds
        // whether the host's registration succeeded or was refused.
        for (const auto& [id, label] : labels)
            EXPECT_EQ(part(window, label)->IsVisible(), keys().get_hotkey_state(id) == 2)
                << "the host's state";
        EXPECT_FALSE(part(window, L"conflict_send_msg")->IsVisible()) << "a default's label is not touched";
        close_by_escape(window);
    });
}

TEST_F(SettingHotKeys, ALeftKeyFieldStoresItsKeyPostsItsItemAndWritesTheTable) {
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        // Opening the window may already have left items in the list; clearing it here makes the
        // later comparison count only what the key field causes.
        items.clear();
        type_key(window, L"key_open_main", Qt::Key_Q, kCtrlShift);
        EXPECT_EQ(text_of(window, L"key_open_main"), L"Ctrl + Shift + Q");
        EXPECT_TRUE(items.empty()) << "nothing before the field is left";
        // Clicking another key field takes the focus from the first one, and that is what stores
        // the key and posts its item.
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"key_show_msg"));
        EXPECT_TRUE(uitest::pump_until([&] { return !items.empty(); }));
        EXPECT_EQ(items, std::vector<int32_t>{18});
        // The modifiers add up: Alt is 1, Ctrl 2 and Shift 4, so Ctrl + Shift + Q is {6, 'Q'} and
        // Ctrl + Alt + C is {3, 'C'}.
        EXPECT_EQ(in_memory(7), Key(6, 'Q'));
        // The host registered the key and answered with its state.
        EXPECT_TRUE(uitest::pump_until([&] { return keys().get_hotkey_state(7) != 0; }));
        settle_posts();  // the host's answer, behind which the marker comes, has reached the label
        EXPECT_EQ(part(window, L"conflict_open_main")->IsVisible(), keys().get_hotkey_state(7) == 2);

        // Leaving a control that is no key field writes the table and posts nothing.
        items.clear();
        window.GetPaintManager().SendNotify(part(window, L"btn_set_default"), L"killfocus");
        settle_posts();
        EXPECT_TRUE(items.empty());
        close_by_escape(window);
    });
    EXPECT_TRUE(table_holds(7, Key(6, 'Q')));
}

TEST_F(SettingHotKeys, TheDefaultsButtonPostsItem15OnceAndWritesTheFiveDefaults) {
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        items.clear();
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"btn_set_default"));
        EXPECT_TRUE(uitest::pump_until([&] { return !items.empty(); }));
        // The wait above ends at the first item. Letting the queue run dry gives further items the
        // chance to arrive, so the comparison with a single 15 also shows that no others follow.
        settle_posts();
        EXPECT_EQ(items, std::vector<int32_t>{15}) << "not 16-20";
        EXPECT_EQ(text_of(window, L"key_capture"), L"Ctrl + Alt + C");
        EXPECT_EQ(in_memory(1), Key(3, 'C'));
        close_by_button(window);
    });
    // Checked after the window has closed, since table_holds overwrites map entries that the page
    // still uses while it is open.
    const std::pair<uint32_t, Key> defaults[] = {
        {6, {2, 13}}, {1, {3, 'C'}}, {7, {6, 'W'}}, {2, {6, 'Z'}}, {3, {6, 'L'}}};
    for (const auto& [id, key] : defaults) EXPECT_TRUE(table_holds(id, key)) << id;
}

TEST_F(SettingHotKeys, TheHostsAnswerShowsTheConflictOfItsCommandOnly) {
    void* found = nullptr;
    ASSERT_TRUE(manager->main().query_interface(&found, qel::kx::module_ids::setting));
    auto* module = static_cast<qel::kx::idll*>(found);
    // Must come before the window opens: with the refused state 2 still in the map, the labels
    // would be visible from the start and the checks for hidden ones would fail.
    mark_registered();
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        UiLib::CControlUI* capture = part(window, L"conflict_capture");
        module->on_event(3, qel::kx::events::EVT_HOTKEY_CHANGED, 1, 2, nullptr);
        EXPECT_TRUE(uitest::pump_until([&] { return capture->IsVisible(); }));
        // State 1 hides a label, so if the page took id 4 or 5 for the capture command, its
        // visible label would disappear. No change is expected, so there is nothing to wait for,
        // and settle_posts makes sure both events were handled.
        for (uintptr_t other : {4u, 5u})
            module->on_event(3, qel::kx::events::EVT_HOTKEY_CHANGED, other, 1, nullptr);
        settle_posts();
        EXPECT_TRUE(capture->IsVisible()) << "ids 4 and 5 change nothing";
        for (const wchar_t* label :
             {L"conflict_send_msg", L"conflict_open_main", L"conflict_show_msg", L"conflict_lock_client"})
            EXPECT_FALSE(part(window, label)->IsVisible()) << label;
        module->on_event(3, qel::kx::events::EVT_HOTKEY_CHANGED, 1, 1, nullptr);
        EXPECT_TRUE(uitest::pump_until([&] { return !capture->IsVisible(); }));
        close_by_escape(window);
    });
    // Gives back the reference that query_interface handed out, after the window that used the
    // module has closed.
    module->release();
}

TEST_F(SettingHotKeys, WhatTheMapHoldsIsWrittenWhenTheWindowClosesWithEsc) {
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        // The key goes straight into the map, past the page's fields, so no field loses the focus
        // over it. Only the write at closing can bring it to the table.
        keys().set_hotkey(3, 6, 'M');
        close_by_escape(window);
    });
    EXPECT_TRUE(table_holds(3, Key(6, 'M')));
}

/*
 * Lets a test drive the panels and read back, as text, what they asked of other modules. An
 * answering_module hands out a fake by interface name, the panel calls the fake, and the fake
 * appends a line to its own `calls`, which the test compares in order. What a fake answers comes
 * from public fields set beforehand, such as the picker's `chosen` or the browser's `control`.
 * Since each fake has its own list, the order of calls between two fakes is not recorded.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "browser/cef_browser_ex_ui.h"
#include "interface/container_impl.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/idll.h"
#include "interface/popkit_interface.h"
#include "null_choose_user_panel.h"
#include "null_group_facade.h"
#include "talkpane/util.h"

// Recording stand-ins for the modules the conversation panels call: each call is written as one
// line ("GetGroupMembers 300 0"); the fakes ignore release, the test owns them.
namespace panel_fakes {

using lines = std::vector<std::string>;

inline std::string narrow(const std::wstring& text) {
    return qel::talkpane::to_narrow(text);
}

// The size test is true once something follows the bracket, so the comma goes in front of the
// second and later ids: 5 and 6 give "[5,6]", an empty list gives "[]".
inline std::string numbers(const qel::pub::IImGroup::UserNumbers& list) {
    std::string out = "[";
    for (uint32_t id : list) out += (out.size() > 1 ? "," : "") + std::to_string(id);
    return out + "]";
}

// Overrides just the group requests the tests look at; the others keep the behaviour of
// null_group_facade.
class group_facade : public null_group_facade {
public:
    uint32_t GetGroupMembers(uint32_t group, uint32_t limit) override {
        return note("GetGroupMembers " + std::to_string(group) + " " + std::to_string(limit));
    }
    uint32_t AddBlacklist(uint32_t group, const UserNumbers& users, uint32_t flag) override {
        return note("AddBlacklist " + std::to_string(group) + " " + numbers(users) + " " +
                    std::to_string(flag));
    }
    uint32_t RemoveBlacklist(uint32_t group, const UserNumbers& users) override {
        return note("RemoveBlacklist " + std::to_string(group) + " " + numbers(users));
    }
    uint32_t GetUserTalkStatusGroup(uint32_t group, uint32_t user) override {
        return note("GetUserTalkStatusGroup " + std::to_string(group) + " " + std::to_string(user));
    }
    uint32_t GetGroupConversationPermission(uint32_t group) override {
        return note("GetGroupConversationPermission " + std::to_string(group));
    }
    uint32_t GetGroupInfo(uint32_t group, int32_t members) override {
        return note("GetGroupInfo " + std::to_string(group) + " " + std::to_string(members));
    }
    uint32_t DissolveGroup(uint32_t group) override { return note("DissolveGroup " + std::to_string(group)); }
    uint32_t QuitGroup(uint32_t group) override { return note("QuitGroup " + std::to_string(group)); }

    lines calls;

private:
    // The number of lines so far doubles as the request number: the first call answers 1, the
    // second 2, so a recorded request never answers 0. A test that clears `calls` starts the
    // numbering at 1 again.
    uint32_t note(const std::string& line) {
        calls.push_back(line);
        return static_cast<uint32_t>(calls.size());
    }
};

// Supplies the members shared by the fakes below. `Interface::` has to be written out because a
// name from a base that is a template parameter is not found unqualified. query_interface refuses
// everything: a fake is reached through its module, not through another fake.
template <class Interface>
class recorder : public Interface {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return Interface::interface_name; }
    lines calls;
};

// The member picker: answers `chosen` (id -> name) and whether the user confirmed.
class picker : public recorder<null_choose_user_panel> {
public:
    // Only the disabled ids, flags, limit and peer enter the line; the window, the first two maps
    // and the bool cannot be checked from it. With 7 and 8 disabled, flags 0, limit 10 and peer
    // "7" it reads "choose_single_users {7,8} 0 10 7".
    bool choose_single_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                             qel::kx::istr2str_map* disabled, int32_t flags, int32_t max, bool, const wchar_t* peer,
                             qel::kx::istr2str_map** out) override {
        calls.push_back("choose_single_users " + keys(disabled) + " " + std::to_string(flags) + " " +
                        std::to_string(max) + " " + narrow(peer));
        return answer(out);
    }
    bool choose_tribe_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                            qel::kx::istr2str_map* disabled, int32_t flags, int32_t max, bool, const wchar_t* group,
                            qel::kx::istr2str_map** out) override {
        calls.push_back("choose_tribe_users " + keys(disabled) + " " + std::to_string(flags) + " " +
                        std::to_string(max) + " " + narrow(group));
        return answer(out);
    }
    // Unlike the two pickers above, the set written first is the required one, not the disabled
    // one.
    bool choose_users(UiLib::HWND, qel::kx::istr2str_map* required, int32_t tabs, int32_t flags, int32_t max,
                      bool, qel::kx::istr2str_map** out, int32_t ent_id, bool multi) override {
        calls.push_back("choose_users " + keys(required) + " " + std::to_string(tabs) + " " +
                        std::to_string(flags) + " " + std::to_string(max) + " " + std::to_string(ent_id) + " " +
                        std::to_string(multi ? 1 : 0));
        return answer(out);
    }

    bool confirm = true;
    std::map<std::wstring, std::wstring> chosen;

private:
    // Walking the map moves its own cursor and leaves it at the end. The ids are sorted so that
    // the line does not depend on the map's order; they sort as text, so 9 and 10 give "{10,9}". A
    // null map reads as "{}", the same as an empty one.
    static std::string keys(qel::kx::istr2str_map* map) {
        std::vector<std::wstring> ids;
        if (map)
            for (map->move_first(); !map->is_end(); map->move_next()) ids.push_back(map->key());
        std::sort(ids.begin(), ids.end());
        std::string out = "{";
        for (const auto& id : ids) out += (out.size() > 1 ? "," : "") + narrow(id);
        return out + "}";
    }
    // A cancelled choice returns false and leaves *out as it was; a confirmed one with nothing in
    // `chosen` returns true with an empty map. The map is new on each call and the picker keeps no
    // pointer to it, so it belongs to the receiver. `out` must not be null when `confirm` is set.
    bool answer(qel::kx::istr2str_map** out) {
        if (!confirm) return false;
        auto* made = new qel::kx::istr2str_map_impl;
        for (const auto& [id, name] : chosen) made->insert(id.c_str(), name.c_str(), false);
        *out = made;
        return true;
    }
};

// The calls that change membership or roles one by one answer 0 and leave no line, so a test
// cannot tell from `calls` whether they were made; searching, creating a tribe and adding members
// are recorded.
class people : public recorder<qel::peoplepane::ipeoplepane> {
public:
    uint32_t dissolve_tribe(const wchar_t*) override { return 0; }
    uint32_t exit_tribe(const wchar_t*) override { return 0; }
    uint32_t delete_tribe_member(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t delete_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t set_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t cancel_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    int32_t show_search_tribe(const wchar_t*) override { return 0; }
    int32_t select_enterprise(UiLib::HWND) override { return 0; }
    int32_t set_search_mode(int32_t mode) override {
        calls.push_back("set_search_mode " + std::to_string(mode));
        return 0;
    }
    // Presets are written as id=name in the map's own order, then the flag as 1 or 0: user 7 named
    // "Li" with the flag set gives "create_tribe 7=Li 1", and a null preset gives "create_tribe
    // 1".
    int32_t create_tribe(UiLib::HWND, qel::kx::istr2str_map* preset, bool flag) override {
        std::string line = "create_tribe";
        if (preset)
            for (preset->move_first(); !preset->is_end(); preset->move_next())
                line += " " + narrow(preset->key()) + "=" + narrow(preset->value());
        calls.push_back(line + " " + std::to_string(flag));
        return 0;
    }
    // The ids keep the order the caller gave them. The answer is `request_id` whatever the
    // arguments, so a test knows beforehand which request number the panel will hold.
    uint32_t add_tribe_members(const wchar_t* group, qel::kx::ivec_str* ids) override {
        std::string line = "add_tribe_members " + narrow(group);
        if (ids)
            for (ids->move_first(); !ids->is_end(); ids->move_next()) line += " " + narrow(ids->get());
        calls.push_back(line);
        return request_id;
    }
    int32_t show_search_buddy(const wchar_t* user) override {
        calls.push_back("show_search_buddy " + narrow(user));
        return 0;
    }
    uint32_t request_id = 77;
};

class cards : public recorder<qel::popkit::dlg_info_card_interface> {
public:
    bool show_user_card(const wchar_t* user, int32_t page) override {
        calls.push_back("show_user_card " + narrow(user) + " " + std::to_string(page));
        return true;
    }
    bool show_group_card(const wchar_t* group, int32_t page) override {
        calls.push_back("show_group_card " + narrow(group) + " " + std::to_string(page));
        return true;
    }
    bool show_head_edit(UiLib::HWND) override {
        calls.push_back("show_head_edit");
        return true;
    }
    // Refused without a line, unlike the other calls of this class.
    bool edit_head_image_for(UiLib::HWND, qel::kx::istr*, qel::kx::istr*, const wchar_t*) override {
        return false;
    }
};

class capture : public recorder<qel::popkit::capture_screen_interface> {
public:
    void start_capture(int32_t hide) override { calls.push_back("start_capture " + std::to_string(hide)); }
};

// The tabbed browser: records the pages opened and hands out `control` as the page's control.
class browser : public recorder<qel::browser::browser_interface> {
public:
    bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
        return false;
    }
    // `out` is optional. The call succeeds even while `control` is still null, so a test that
    // needs the page's control must set it before the panel opens the page.
    bool open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id, CCefBrowserExUI** out,
                  int32_t) override {
        calls.push_back("open_url " + narrow(url) + " " + std::to_string(mode) + " " +
                        std::to_string(tab_id) + " " + std::to_string(ent_id));
        if (out) *out = control;
        return true;
    }
    bool open_url_ex(const wchar_t*, int32_t, int64_t, CCefBrowserExUI**, int32_t) override { return false; }
    // Borrowed, never deleted here. PanelTest compares it with the control a script is sent to.
    CCefBrowserExUI* control = nullptr;
};

// A module answering the interfaces it was given by name.
class answering_module : public qel::kx::idll {
public:
    void release() override {}
    const wchar_t* file_name() override { return L"answering_module"; }
    const wchar_t* name() override { return L"answering_module"; }
    // A null name is looked up as the empty string. An unknown name, or a known one with a null
    // entry, answers false and leaves *out alone. The address stored is that of the interface_base
    // part, so a caller that casts the void pointer straight to the interface relies on that base
    // lying at the start of the object.
    bool query_interface(void** out, const wchar_t* name) override {
        const auto found = answers.find(name ? name : L"");
        if (!out || found == answers.end() || !found->second) return false;
        *out = found->second;
        return true;
    }
    std::map<std::wstring, qel::kx::interface_base*> answers;
};

}  // namespace panel_fakes

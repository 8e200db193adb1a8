/*
 * Lets a test see which plug-in calls a page function led to, without the real plug-ins.
 * Constructing a plugin_recorders puts one module per plug-in into the host, each answering its
 * interface name with a recorder object owned by the same plugin_recorders. A forwarded call then
 * lands in a recorder, which notes a line of text and returns a fixed or preset answer. Tests read
 * the lines back through calls() and drop them with clear(). The host keeps plain pointers into
 * the object, so it has to outlive it, and the destructor takes the modules out again.
 */
#pragma once

// Recording stand-ins of the plug-ins the page functions forward to (chats, cards, people,
// phone, directory, conferences, web meetings), each registered with the fixture's host under
// its module id while a plugin_recorders lives. Calls are kept as lines ("OpenChat 0 10010 0 ").
#include <list>
#include <string>
#include <vector>

#include "interface/callpad_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/meetroom_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/talkpane_interface.h"
#include "null_chat.h"
#include "interface/webmeet_interface.h"
#include "recording_host.h"
#include "recording_modules.h"

namespace browser_test {

using test_modules::recorder;

// Widening to 64 bits keeps signed and unsigned arguments alike readable: -1 prints as "-1", and
// an unsigned id above 2147483647 stays positive.
inline std::wstring num(int64_t value) {
    return std::to_wstring(value);
}
// Building a std::wstring from a null pointer is undefined, so null gets a word of its own. An
// empty text prints as nothing, which leaves a line such as "OpenChat 0 10010 0 " ending in a
// space.
inline std::wstring text(const wchar_t* value) {
    return value ? value : L"(null)";
}

class chats_recorder : public recorder<null_chat> {
public:
    // The line is noted before the kind is judged, so a refused call is recorded too.
    bool OpenChat(qel::echat_type type, const wchar_t* id, int32_t tab, const wchar_t* draft) override {
        note(L"OpenChat " + num(type) + L" " + text(id) + L" " + num(tab) + L" " + text(draft));
        // As the chat plug-in: no conversation of an unknown kind.
        return type >= qel::e_single_chat && type < qel::e_chat_type_end;
    }
    bool OpenTribeChat(qel::echat_type type, const wchar_t* id, const wchar_t* url) override {
        note(L"OpenTribeChat " + num(type) + L" " + text(id) + L" " + text(url));
        return true;
    }
};

// Only show_user_card leaves a line; the other members give fixed answers silently.
class cards_recorder : public recorder<qel::popkit::dlg_info_card_interface> {
public:
    bool show_user_card(const wchar_t* user, int32_t page) override {
        note(L"show_user_card " + text(user) + L" " + num(page));
        return true;
    }
    bool show_group_card(const wchar_t*, int32_t) override { return false; }
    bool show_head_edit(UiLib::HWND) override { return true; }
    bool edit_head_image_for(UiLib::HWND, qel::kx::istr*, qel::kx::istr*, const wchar_t*) override { return false; }
};

// Only the two searches and the search mode are recorded. The tribe functions answer 0 without a
// line, so an empty calls() does not prove that no tribe was changed.
class people_recorder : public recorder<qel::peoplepane::ipeoplepane> {
public:
    uint32_t dissolve_tribe(const wchar_t*) override { return 0; }
    uint32_t exit_tribe(const wchar_t*) override { return 0; }
    uint32_t delete_tribe_member(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t delete_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t add_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t set_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t cancel_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    int32_t set_search_mode(int32_t mode) override {
        note(L"set_search_mode " + num(mode));
        return 1;
    }
    int32_t show_search_buddy(const wchar_t* key) override {
        note(L"show_search_buddy " + text(key));
        return 1;
    }
    int32_t show_search_tribe(const wchar_t* key) override {
        note(L"show_search_tribe " + text(key));
        return 1;
    }
    int32_t create_tribe(UiLib::HWND, qel::kx::istr2str_map*, bool) override { return 0; }
    int32_t select_enterprise(UiLib::HWND) override { return 0; }
};

// Registering and unregistering report failure and leave no line.
class phone_recorder : public recorder<qel::callpad::icallpad> {
public:
    void voice_call(const wchar_t* number) override { note(L"voice_call " + text(number)); }
    void video_call(const wchar_t* number) override { note(L"video_call " + text(number)); }
    void show_phone_window() override { note(L"show_phone_window"); }
    bool un_register() override { return false; }
    int32_t register_user() override { return -1; }
};

class directory_recorder : public recorder<qel::orgpane::iorgpane_interface> {
public:
    void open_create_organization() override { note(L"open_create_organization"); }
    bool reload_enterprise(uint32_t ent) override {
        note(L"reload_enterprise " + num(ent));
        return true;
    }
    bool is_ready(void*) override { return true; }
    bool Reserved14(intptr_t, intptr_t) override { return false; }
    bool Reserved15(intptr_t) override { return false; }
};

class rooms_recorder : public recorder<qel::meetroom::Imeetroom> {
public:
    int32_t open_conference(int32_t ent, int32_t dept) override {
        note(L"open_conference " + num(ent) + L" " + num(dept));
        return 1;
    }
    int32_t show_share_desktop() override {
        note(L"show_share_desktop");
        return 1;
    }
    void Reserved13() override {}
    int32_t invite_to_conference(int32_t ent, int32_t dept, qel::kx::ivec_uint32* users) override {
        std::wstring listed;
        // The walk uses the list's own cursor, so it starts with move_first and leaves the cursor
        // at the end. Enterprise 1001, department -1 and the one user 10002 give
        // "invite_to_conference 1001 -1 10002"; a null list gives the same line as an empty one.
        if (users)
            for (users->move_first(); !users->is_end(); users->move_next()) listed += L" " + num(users->get());
        note(L"invite_to_conference " + num(ent) + L" " + num(dept) + listed);
        return 1;
    }
};

// Answers with the codes set here; the install checks write `setup`.
class meeting_recorder : public recorder<qel::webmeet::Iwebmeet> {
public:
    // Answers 7 whatever `code` holds, so a start's answer differs from the default 1 of the other
    // calls.
    int32_t Startwebmeet(const wchar_t* session) override {
        note(L"Startwebmeet " + text(session));
        return 7;
    }
    int32_t CheckClientInstall(int32_t* out) override {
        note(L"CheckClientInstall");
        *out = setup;
        return code;
    }
    int32_t CheckVirtualPrinterInstall(int32_t* out) override {
        note(L"CheckVirtualPrinterInstall");
        *out = setup;
        return code;
    }
    int32_t CheckPassword() override {
        note(L"CheckPassword");
        return code;
    }
    int32_t Joinwebmeet(const wchar_t* password) override {
        note(L"Joinwebmeet " + text(password));
        return code;
    }
    // `out` has to point at an integer: it is written on each call, even when `code` is set to a
    // failure.
    int32_t JoinVideoConf(const wchar_t* session, const wchar_t* password, int32_t* out) override {
        note(L"JoinVideoConf " + text(session) + L" " + text(password));
        *out = setup;
        return code;
    }
    // Leaves no line, so asking for the state does not disturb an expected list of calls.
    int32_t get_state() override { return code; }
    // One value answers the checks, both joins and get_state; a test sets it before the call it is
    // meant for.
    int32_t code = 1;
    int32_t setup = 0;
};

// Every stand-in above, found by the host under its plug-in's module id while this lives.
class plugin_recorders {
public:
    // The recorders are members and so fully built before this body hands their addresses to the
    // host.
    explicit plugin_recorders(bridge_test::RecordingHost& host) : host_(host) {
        add(qel::kx::module_ids::talkpane, chats);
        add(qel::kx::module_ids::popkit, cards);
        add(qel::kx::module_ids::peoplepane, people);
        add(qel::kx::module_ids::callpad, phone);
        add(qel::kx::module_ids::orgpane, directory);
        add(qel::kx::module_ids::meetroom, rooms);
        add(qel::kx::module_ids::webmeet, meeting);
    }
    ~plugin_recorders() {
        // The destructor's body runs before the members are destroyed, so the host lets go of the
        // pointers while they are still valid. An id already taken away by remove() is simply set
        // to null again.
        for (const std::wstring& id : ids_) host_.add_module(id, nullptr);
    }
    // A copy's destructor would take the original's modules out of the host, and the host's
    // pointers would still lead to the original.
    plugin_recorders(const plugin_recorders&) = delete;
    plugin_recorders& operator=(const plugin_recorders&) = delete;

    // Takes a module away, as when its plug-in is not loaded.
    void remove(const wchar_t* module_id) { host_.add_module(module_id, nullptr); }
    // Every call recorded so far, in the stand-ins' order above.
    std::vector<std::wstring> calls() const {
        std::vector<std::wstring> all;
        for (const auto* list : {&chats.calls, &cards.calls, &people.calls, &phone.calls, &directory.calls,
                                 &rooms.calls, &meeting.calls})
            all.insert(all.end(), list->begin(), list->end());
        return all;
    }
    // Only the lines go; the modules stay registered, and the meeting's `code` and `setup` keep
    // their values.
    void clear() {
        for (auto* list : {&chats.calls, &cards.calls, &people.calls, &phone.calls, &directory.calls,
                           &rooms.calls, &meeting.calls})
            list->clear();
    }

    chats_recorder chats;
    cards_recorder cards;
    people_recorder people;
    phone_recorder phone;
    directory_recorder directory;
    rooms_recorder rooms;
    meeting_recorder meeting;

private:
    // The type is deduced as the recorder's class, which finds interface_name in its bases.
    template <class Interface>
    void add(const wchar_t* module_id, Interface& answer) {
        // The host keeps this element's address, and a std::list never moves its elements as more
        // are added. A vector could, leaving the host with dangling pointers.
        auto& module = modules_.emplace_back();
        module.answers[Interface::interface_name] = &answer;
        host_.add_module(module_id, &module);
        ids_.push_back(module_id);
    }

    bridge_test::RecordingHost& host_;
    std::list<test_modules::answering_module> modules_;
    std::vector<std::wstring> ids_;
};

}  // namespace browser_test

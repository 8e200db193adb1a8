// A panel plug-in (discovery, contacts, browser, home view, message centre, chat, sound card,
// settings, common dialogs with the search page, cards and capture) that records what the
// main window asks of it. One library per file name (TEST_MODULE_FILE); each answers all the
// panel interfaces, so the tests see which module the host asked.
#include <QWidget>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/dll_object_base.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/imain.h"
#include "interface/module_exports.h"
#include "interface/search_panel_interface.h"
#include "interface/sound_card_interface.h"
#include "interface/talkpane_interface.h"
#include "record.h"
#include "uilib/window.h"

namespace {

// A null pointer becomes an empty string here, so null and empty texts look the same in the
// record.
std::string narrow(const wchar_t* text) {
    return qel::kx::utility::wide_to_utf8(text ? text : L"");
}

// The class name of the window behind a handle, empty without one.
std::string class_of(UiLib::HWND handle) {
    // A null handle never reaches FromHandle, and a handle with no window behind it also ends in
    // an empty string, so the field is then blank.
    UiLib::CWindowWnd* window = handle ? UiLib::CWindowWnd::FromHandle(handle) : nullptr;
    return narrow(window ? window->GetWindowClassName() : L"");
}

// Puts the library's file name first, which tells apart the libraries built from this source: with
// TEST_MODULE_FILE as L"a.dll", show_create_ent writes "a.dll show_create_ent". Without
// HOST_TEST_RECORD in the environment nothing is written.
void note(const std::string& what) {
    record_line(narrow(TEST_MODULE_FILE) + " " + what);
}

// Each interface is an object of its own that the module keeps (one reference) and hands out
// with another reference.
template <class Interface>
class panel_part : public Interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    // This is the key panel_plugin::query_interface compares with, so an Interface used with this
    // template must have an interface_name member.
    const wchar_t* name() override { return Interface::interface_name; }
};

class discovery_part : public panel_part<qel::discovery::idiscovery_interface> {
public:
    void load_workdesk(int32_t ent_id) override { note("load_workdesk " + std::to_string(ent_id)); }
};

class people_part : public panel_part<qel::peoplepane::ipeoplepane> {
public:
    // HOST_TEST_CHOSEN_ENT is read on each call, so a test in the same process can change the
    // answer between calls. With "12" the result is 12; unset, or with text that does not start
    // with a number, it is 0.
    int32_t select_enterprise(UiLib::HWND parent) override {
        const char* chosen = std::getenv("HOST_TEST_CHOSEN_ENT");
        note(std::string("select_enterprise parent=") + (parent ? "1" : "0"));
        return chosen ? std::atoi(chosen) : 0;
    }
    int32_t set_search_mode(int32_t mode) override {
        note("set_search_mode " + std::to_string(mode));
        return 0;
    }
    int32_t show_search_buddy(const wchar_t* user_id) override {
        note("show_search_buddy " + narrow(user_id));
        return 0;
    }
    // From here to cancel_tribe_member_subadmin the calls return 0 and write nothing, so the
    // record cannot show whether the host made them.
    int32_t show_search_tribe(const wchar_t*) override { return 0; }
    uint32_t dissolve_tribe(const wchar_t*) override { return 0; }
    uint32_t exit_tribe(const wchar_t*) override { return 0; }
    uint32_t delete_tribe_member(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t delete_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t set_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t cancel_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    int32_t create_tribe(UiLib::HWND parent, qel::kx::istr2str_map* preset, bool inner) override {
        note(std::string("create_tribe parent=") + (parent ? "1" : "0") + " members=" + (preset ? "1" : "0") +
             " inner=" + std::to_string(inner));
        return 0;
    }
    uint32_t add_tribe_members(const wchar_t* group_id, qel::kx::ivec_str*) override {
        note("add_tribe_members " + narrow(group_id));
        return 0;
    }
};

class browser_part : public panel_part<qel::browser::browser_interface> {
public:
    bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
        return false;
    }
    // The page argument is recorded as given (1) or null (0), and *page is not written, so the
    // caller gets no browser from it. For example, open_url(L"u", 1, 2, 3, nullptr, 0) writes
    // "open_url u 1 2 3 0 0".
    bool open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id, CCefBrowserExUI** page,
                  int32_t maximise) override {
        note("open_url " + narrow(url) + " " + std::to_string(mode) + " " + std::to_string(tab_id) + " " +
             std::to_string(ent_id) + " " + (page ? "1" : "0") + " " + std::to_string(maximise));
        return false;
    }
    bool open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id, CCefBrowserExUI** page,
                     int32_t maximise) override {
        note("open_url_ex " + narrow(url) + " " + std::to_string(mode) + " " + std::to_string(ent_id) + " " +
             (page ? "1" : "0") + " " + std::to_string(maximise));
        return false;
    }
};

class simple_browser_part : public panel_part<qel::browser::simple_browser_interface> {
public:
    bool show_url(UiLib::HWND parent, const wchar_t* url, int32_t width, int32_t height) override {
        UiLib::CWindowWnd* owner = UiLib::CWindowWnd::FromHandle(parent);
        note("show_url " + narrow(owner ? owner->GetWindowClassName() : L"") + " " + narrow(url) + " " +
             std::to_string(width) + " " + std::to_string(height));
        return false;
    }
    bool show_html(const wchar_t*, int32_t, int32_t, int32_t, int32_t) override { return false; }
};

class home_part : public panel_part<qel::homeview::ihomeview_interface> {
public:
    void show_page(const wchar_t* id, int32_t type) override {
        note("show_page " + narrow(id) + " " + std::to_string(type));
    }
    void reset_page_if_showing(const wchar_t* id, int32_t type) override {
        note("reset_page_if_showing " + narrow(id) + " " + std::to_string(type));
    }
    void show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) override {
        note("show_depart_page " + std::to_string(ent_id) + " " + narrow(depart_id) + " " +
             std::to_string(flag));
    }
    void show_ent_sel_web(uint32_t ent_id, int32_t arg) override {
        note("show_ent_sel_web " + std::to_string(ent_id) + " " + std::to_string(arg));
    }
    void show_web_page(const wchar_t* url) override { note("show_web_page " + narrow(url)); }
    void show_auth_msg(const wchar_t* id) override { note("show_auth_msg " + narrow(id)); }
    void show_create_ent() override { note("show_create_ent"); }
    void show_depart_page_ex(uint32_t ent_id, bool flag) override {
        note("show_depart_page_ex " + std::to_string(ent_id) + " " + std::to_string(flag));
    }
    void show_ent_update_tip(uint32_t ent_id) override {
        note("show_ent_update_tip " + std::to_string(ent_id));
    }
    int32_t get_current_page() override { return 0; }
};

class popkit_part : public panel_part<qel::popkit::ipopkit_interface> {
public:
    int32_t test_download() override { return 0; }
    // The suffix is added only if the nickname window exists, has a widget and that widget is
    // visible. A closed window and a hidden one give the same plain line, so a test needs one
    // expected text for both.
    int32_t edit_head_image(UiLib::HWND parent) override {
        // The nickname window that leads here must be hidden by now.
        const UiLib::HWND nickname = UiLib::FindWindow(L"dlg_modify_nickname");
        UiLib::CWindowWnd* window = nickname ? UiLib::CWindowWnd::FromHandle(nickname) : nullptr;
        const bool shown = window && window->GetWidget() && window->GetWidget()->isVisible();
        note("edit_head_image " + class_of(parent) + (shown ? " over a shown nickname window" : ""));
        return 0;
    }
    // The number passed to bind_dialog becomes the end of the recorded method name, so it must
    // match the calling method: modify_bind_1 passes 1 and writes "modify_bind_1" with the
    // parent's class.
    int32_t modify_bind_0(UiLib::HWND parent) override { return bind_dialog(0, parent); }
    int32_t modify_bind_1(UiLib::HWND parent) override { return bind_dialog(1, parent); }
    int32_t modify_bind_2(UiLib::HWND parent) override { return bind_dialog(2, parent); }

private:
    static int32_t bind_dialog(int mode, UiLib::HWND parent) {
        note("modify_bind_" + std::to_string(mode) + " " + class_of(parent));
        return 0;
    }
};

// The member picker: records the users it was handed and answers with HOST_TEST_PICKED
// ("id=name,id=name", empty for nobody) or, without it, as cancelled.
class picker_part : public panel_part<qel::popkit::ichoose_user_panel> {
public:
    UiLib::CControlUI* create_choose_panel(qel::kx::istr2str_map*, int32_t, int32_t, int32_t, const wchar_t*,
                                           UiLib::VirtualWindowBase*) override {
        return nullptr;
    }
    // The line is written before the scripted answer is read, so a cancelled picker is recorded
    // too. The limits are recorded but not applied: HOST_TEST_PICKED may name more users than
    // max_count, and required users are not added to the answer.
    bool choose_users(UiLib::HWND parent, qel::kx::istr2str_map* required, int32_t tabs, int32_t flags,
                      int32_t max_count, bool include_required, qel::kx::istr2str_map** out,
                      int32_t enterprise_id, bool multi_enterprise) override {
        std::string handed;
        // A null map is recorded as "[]", the same as an empty one. The walk moves the map's own
        // cursor and leaves it at the end.
        if (required)
            for (required->move_first(); !required->is_end(); required->move_next())
                handed +=
                    (handed.empty() ? "" : ",") + narrow(required->key()) + "=" + narrow(required->value());
        note("choose_users " + class_of(parent) + " [" + handed + "] " + std::to_string(tabs) + " " +
             std::to_string(flags) + " " + std::to_string(max_count) + " " +
             std::to_string(include_required) + " " + std::to_string(enterprise_id) + " " +
             std::to_string(multi_enterprise));
        // The map is stored before the environment is read, so the caller gets one even with a
        // cancelled answer. Nothing here keeps it: its first reference passes to the caller.
        auto* answer = new qel::kx::istr2str_map_impl;
        *out = answer;
        const char* picked = std::getenv("HOST_TEST_PICKED");
        // Unset means cancelled, with an empty map. Set but empty skips the loop and returns true,
        // a confirmed choice of nobody.
        if (!picked) return false;
        std::string rest = picked;
        // With "u1=Ann,u2=Bo" the first comma is at 6, so the entry is "u1=Ann" and rest becomes
        // "u2=Bo". The next search finds no comma, substr(0, npos) takes all that is left, and
        // rest becomes empty, which ends the loop.
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string entry = rest.substr(0, comma);
            const size_t equals = entry.find('=');
            // The split is at the first "=", so a name may contain more of them. Without one,
            // equals is npos and npos + 1 wraps to 0, so both substr calls return the whole entry:
            // "u3" is inserted with u3 as its name too.
            answer->insert(qel::kx::utility::utf8_to_wide(entry.substr(0, equals)).c_str(),
                           qel::kx::utility::utf8_to_wide(entry.substr(equals + 1)).c_str(), false);
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        }
        return true;
    }
    // The other choosing calls, down to choose_users_ex, return false or 0, leave their out
    // arguments untouched and write no line. HOST_TEST_PICKED does not affect them.
    bool choose_tribe_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                            qel::kx::istr2str_map*, int32_t, int32_t, bool, const wchar_t*,
                            qel::kx::istr2str_map**) override {
        return false;
    }
    bool choose_single_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                             qel::kx::istr2str_map*, int32_t, int32_t, bool, const wchar_t*,
                             qel::kx::istr2str_map**) override {
        return false;
    }
    bool choose_depart_users(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                             qel::kx::istr2str_map*, int32_t, int32_t, bool, int32_t, const wchar_t*,
                             qel::kx::istr2str_map**) override {
        return false;
    }
    int32_t get_chosen_count() override { return 0; }
    void get_chosen_users(qel::kx::istr2str_map**) override {}
    uint32_t select_enterprise(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    uint32_t select_enterprise_ex(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    bool choose_share_link_users(UiLib::HWND, int32_t, qel::kx::istr2str_map**) override { return false; }
    bool choose_users_ex(UiLib::HWND, qel::kx::istr2str_map*, qel::kx::istr2str_map*, qel::kx::istr2str_map*,
                         int32_t, int32_t, int32_t, bool, qel::kx::istr2str_map**, qel::kx::ivec_uint32*,
                         bool) override {
        return false;
    }
};

class info_card_part : public panel_part<qel::popkit::dlg_info_card_interface> {
public:
    bool show_user_card(const wchar_t* user_id, int32_t flags) override {
        note("show_user_card " + narrow(user_id) + " " + std::to_string(flags));
        return true;
    }
    bool show_group_card(const wchar_t* group_id, int32_t page) override {
        note("show_group_card " + narrow(group_id) + " " + std::to_string(page));
        return true;
    }
    bool show_head_edit(UiLib::HWND parent) override {
        note("show_head_edit " + class_of(parent));
        return true;
    }
    bool edit_head_image_for(UiLib::HWND, qel::kx::istr*, qel::kx::istr*, const wchar_t*) override {
        return false;
    }
};

class capture_part : public panel_part<qel::popkit::capture_screen_interface> {
public:
    void start_capture(int32_t hide_chats) override { note("start_capture " + std::to_string(hide_chats)); }
};

class setting_part : public panel_part<qel::setting::setting_interface> {
public:
    // Returns 1 for any page. Without a parent the class is empty, so page 2 gives "show_setting
    // parent= 2".
    uint32_t show_setting(UiLib::HWND parent, int32_t page) override {
        note(std::string("show_setting parent=") + class_of(parent) + " " + std::to_string(page));
        return 1;
    }
    void refresh_new_version_tip() override { note("refresh_new_version_tip"); }
};

// Derives from the interface directly, without panel_part, and so supplies query_interface and
// name itself. The literal in name() is the key panel_plugin finds this part by.
class search_part : public qel::popkit::ipanel_search_result_interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"panel_search_result_main"; }
    // Reports success without building a panel; the later Search, on_key and reset calls do
    // nothing beyond adding their lines.
    bool create_panel(const wchar_t* container, UiLib::VirtualWindowBase*) override {
        note("create_panel " + narrow(container));
        return true;
    }
    void Search(const wchar_t* text) override { note("Search " + narrow(text)); }
    void on_key(uint32_t key) override { note("on_key " + std::to_string(key)); }
    void set_listener(qel::popkit::ChooseUserDlgBase*) override {}
    void select_item(const wchar_t*, int32_t, bool) override {}
    void reset() override { note("reset"); }
    void uncheck_all() override {}
};

class message_part : public panel_part<qel::message::imessage_interface> {
public:
    void ShowNotice(const wchar_t* code) override { note("ShowNotice " + narrow(code)); }
    // The item the user looks at is the one HOST_TEST_SELECTED_ITEM names.
    bool IsSelectItem(const wchar_t* item) override {
        // While the variable is unset the answer is false, though the call is still recorded. The
        // whole text is compared in UTF-8, and a null item counts as empty, so it matches only a
        // variable set to an empty string.
        const char* selected = std::getenv("HOST_TEST_SELECTED_ITEM");
        note("IsSelectItem " + narrow(item));
        return selected && narrow(item) == selected;
    }
    void RefreshCurrent() override { note("RefreshCurrent"); }
    void RefreshSub(const wchar_t* group) override { note("RefreshSub " + narrow(group)); }
    void Reserved15(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
};

class chat_part : public panel_part<qel::talkpane::talkpane_interface> {
public:
    using echat_type = qel::echat_type;
    // The chat type is recorded as its number, followed by the id; the two unnamed arguments are
    // left out.
    bool OpenChat(echat_type type, const wchar_t* id, int32_t, const wchar_t*) override {
        note("OpenChat " + std::to_string(static_cast<int>(type)) + " " + narrow(id));
        return true;
    }
    void CloseChat(echat_type, const wchar_t*) override {}
    bool OpenTribeChat(echat_type, const wchar_t*, const wchar_t*) override { return false; }
    bool OpenChatBySearch(echat_type, const wchar_t*, const wchar_t*) override { return false; }
    bool SendAudioCallRecord(echat_type, const wchar_t*, const wchar_t*, int32_t, int32_t) override {
        return false;
    }
    bool SendVideoCallRecord(echat_type, const wchar_t*, const wchar_t*, int32_t, int32_t) override {
        return false;
    }
    void ResetUnreadCount(echat_type type, const wchar_t* id) override {
        note("ResetUnreadCount " + std::to_string(static_cast<int>(type)) + " " + narrow(id));
    }
    void SendmeetroomCommand(const wchar_t*, uint32_t, uint32_t, int32_t, const wchar_t*, int32_t) override {}
    void ShareLink(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override {}
    bool DownloadUrlFile(const wchar_t*, std::wstring&, const wchar_t*, int32_t) override { return false; }
    void SendwebmeetUserDefineMsg(int32_t video_id, int32_t op_code) override {
        note("SendwebmeetUserDefineMsg " + std::to_string(video_id) + " " + std::to_string(op_code));
    }
    void GetNotifyMsgText(std::shared_ptr<parlo::types::MessageItem>, std::wstring&) override {}
};

// Only set_mute_b is recorded, and no state is kept: get_mute_b answers 0 even after a mute.
// get_device_list returns false and does not set the list pointer.
class sound_part : public panel_part<qel::sound::isound_card_svc> {
public:
    void set_mute_b(bool mute) override { note(std::string("set_mute_b ") + (mute ? "1" : "0")); }
    bool load_selection(bool) override { return false; }
    bool select_device_apply(const wchar_t*, int32_t, bool) override { return false; }
    bool get_device_list(qel::kx::ivec_str**, int32_t) override { return false; }
    void set_volume_b(int32_t) override {}
    int32_t get_volume_b(int32_t) override { return 0; }
    bool remove_device(const wchar_t*, int32_t) override { return false; }
    void set_volume_a(int32_t) override {}
    int32_t get_volume_a(int32_t) override { return 0; }
    void set_volume_c(int32_t) override {}
    int32_t get_volume_c(int32_t) override { return 0; }
    int32_t get_mute_b(int32_t) override { return 0; }
    void set_mute_a(bool) override {}
    int32_t get_mute_a(int32_t) override { return 0; }
    int32_t get_mute_c(int32_t) override { return 0; }
    bool get_agc() override { return false; }
    void set_agc(bool) override {}
    bool move_device_up(const wchar_t*, int32_t) override { return false; }
    bool move_device_down(const wchar_t*, int32_t) override { return false; }
    bool start_device_test() override { return false; }
    bool stop_device_test() override { return false; }
    std::wstring get_current_device(int32_t) override { return {}; }
    bool init() override { return false; }
};

class panel_plugin : public qel::kx::dll_object_base {
public:
    // The initialiser of parts_ runs before this body, so the parts can be queried before
    // on_regist is called.
    panel_plugin() : dll_object_base(TEST_MODULE_FILE) {}
    // Gives back the module's own reference on each part. Those handed out by query_interface are
    // separate and are for their receivers to release.
    ~panel_plugin() override {
        for (qel::kx::interface_base* part : parts_) part->release();
    }

    // Takes the first part whose name() equals the requested name exactly, case included. Without
    // a match, or with a null argument, the answer is false and *out stays as it was.
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name) return false;
        for (qel::kx::interface_base* part : parts_) {
            if (std::wcscmp(part->name(), name) != 0) continue;
            // This reference is the caller's, who owes one release. A second query for the same
            // name returns the same object.
            part->add_ref();
            *out = part;
            return true;
        }
        return false;
    }
    // Accepts registration without reading its arguments or writing a line, so the record shows
    // nothing of this step.
    bool on_regist(qel::kx::regist_info*, qel::kx::regist_out*) override { return true; }
    void on_unregist() override {}

private:
    // The bound must equal the number of parts listed. Too small does not compile, while too large
    // fills the rest with null, which query_interface and the destructor would dereference. A new
    // part needs its entry here and the bound raised by one.
    qel::kx::interface_base* parts_[14] = {
        new discovery_part, new people_part,    new browser_part, new simple_browser_part, new home_part,
        new popkit_part,    new info_card_part, new capture_part, new search_part,         new message_part,
        new chat_part,      new sound_part,     new setting_part, new picker_part};
};

}  // namespace

QEL_EXPORT_MODULE(panel_plugin)

// The main window's command records: the command line, WM_COPYDATA from other processes, and
// the notice to the other copies of the client when this one leaves.
#include "ferlo_host/command_line.h"
#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/find_plugin.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/other_instances.h"
#include "ferlo_host/sip_line.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "interface/talkpane_interface.h"
#include "uilib/process_windows.h"
#include "winport/known_folders.h"

namespace ferlo {
namespace {

// Held for the one call: each answer to a query carries a reference.
qel::kx::iface_holder<qel::talkpane::talkpane_interface> talkpane() {
    return find_plugin<qel::talkpane::talkpane_interface>(qel::kx::module_ids::talkpane);
}

// A user the cache does not hold yet is stored with the name of the command (the cache also asks
// the service for it).
void cache_user(uint32_t id, const std::wstring& name) {
    qel::kx::statebank_wrapper* data = host().get_statebank_wrapper();
    if (!data || !data->user_lst_mgr || !data->root) return;
    qel::glb::iuser_info* known = nullptr;
    // A user already in the cache keeps the stored name, and the command's name is dropped. The
    // copy is only a test of presence, so its reference is given back at once.
    if (data->user_lst_mgr->get_user_copy(id, &known, true)) {
        if (known) known->release();
        return;
    }
    qel::glb::iuser_info* record = nullptr;
    if (!data->root->create_user_info(&record) || !record) return;
    record->user_id = id;
    record->nickname->assign(name.c_str());
    data->user_lst_mgr->update_user(record, false);
    // The reference from create_user_info belongs to this function and is released once the cache
    // has been given the record.
    record->release();
}

// Answers with one line of text, built while the user manager is locked. User 1001 with the
// nickname Ann gives user_id=1001&user_name=Ann&face_img= followed by the picture's path. Without
// a signed-in user the answer is empty.
std::wstring account_text() {
    qel::kx::statebank_wrapper* data = host().get_statebank_wrapper();
    if (!data || !data->user_mgr || !data->user_mgr->user) return L"";
    qel::glb::iuser_mgr* manager = data->user_mgr.get();
    manager->lock();
    qel::kx::interface_lock guard(manager);
    const qel::glb::iuser_info& user = *manager->user;
    const std::wstring id = std::to_wstring(static_cast<int32_t>(user.user_id));
    // Zeroed, so the text is empty rather than undefined when there is no common data manager to
    // fill it.
    wchar_t face[qel::glb::kFacePathCapacity] = {};
    if (data->common_data_mgr)
        data->common_data_mgr->get_user_face_file(id.c_str(), user.face_url->c_str(), user.sex, face);
    // The asking process has another working folder: a default face is named in full.
    return L"user_id=" + id + L"&user_name=" + user.nickname->c_str() + L"&face_img=" +
           absolute_face_path(host(), face);
}

}  // namespace

// Fills in what each command does and hands the set to the runner. The plug-ins are looked up when
// a command runs, not here, so a command whose plug-in is not found does nothing.
void dlg_ferlo_main::start_commands() {
    UiLib::PublishWindow(GetHWND());
    process_work_actions actions;
    actions.cache_user = cache_user;
    actions.open_chat = [](const std::wstring& user_id) {
        if (auto chat = talkpane())
            chat->OpenChat(static_cast<qel::echat_type>(0), user_id.c_str(), 0, nullptr);
    };
    actions.share_link = [](const std::wstring& title, const std::wstring& text, const std::wstring& picture,
                            const std::wstring& message_url, const std::wstring& from) {
        if (auto chat = talkpane())
            chat->ShareLink(title.c_str(), text.c_str(), picture.c_str(), message_url.c_str(), from.c_str());
    };
    actions.web_url = [](const wchar_t* key) { return web_config_value(host(), key); };
    // Capturing this is possible because the window owns the runner that holds these actions.
    actions.leave = [this] { exit_app(); };
    actions.show_update = [] { dlg_download_patch::instance().bring_to_front(); };
    actions.voice_call = [](const std::wstring& number) {
        sip_line::with_call_plugin(
            [&](qel::callpad::icallpad& callpad) { callpad.voice_call(number.c_str()); });
    };
    actions.video_call = [](const std::wstring& ferlo_id) {
        sip_line::with_call_plugin(
            [&](qel::callpad::icallpad& callpad) { callpad.video_call(ferlo_id.c_str()); });
    };
    actions.show_search_buddy = [](const std::wstring& user_id) {
        if (auto people = find_plugin<qel::peoplepane::ipeoplepane>(qel::kx::module_ids::peoplepane))
            people->show_search_buddy(user_id.c_str());
    };
    actions.open_url = [](const std::wstring& url, int64_t enterprise_id) {
        if (auto browser = find_plugin<qel::browser::browser_interface>(qel::kx::module_ids::browser))
            browser->open_url(url.c_str(), 2, 4, enterprise_id, nullptr, 0);
    };
    actions.account_text = account_text;
    actions.register_hotkeys = [this] {
        // Tested at the time of the call: InitWindow runs start_commands before start_hotkeys, and
        // the command line is parsed in between.
        if (hotkeys_) hotkeys_->register_hotkeys(0);
    };
    // The hook can replace actions only here, before they are moved into the runner.
    if (command_actions_hook_) command_actions_hook_(actions);
    commands_ = std::make_unique<process_work_runner>(GetHWND(), std::move(actions));
    // Parsed last, since commands_ and its actions must exist first. Only the first argument is
    // read, and an empty list is skipped.
    if (!host_arguments().empty()) commands_->parse_command_param(host_arguments().front());
}

void dlg_ferlo_main::notify_other_instances() {
    // exit_app calls this on the way out. The hotkeys are given up before the others are told,
    // because Windows refuses a combination that another process still holds.
    if (hotkeys_) hotkeys_->unregister_all();
    // The namespace is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    ferlo::notify_other_instances(GetHWND(), winport::program_path());
}

}  // namespace ferlo

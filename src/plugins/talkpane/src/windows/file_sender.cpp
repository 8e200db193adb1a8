#include "talkpane/file_sender.h"

#include <uilib/message_box.h>

#include "interface/statebank_wrapper.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"

namespace qel::talkpane::file_sending {

namespace {

constexpr int32_t kStatusSeconds = 15;

std::wstring offline_text() {
    return language_text(L"frame_chat", L"me_offline_cancel_file_send", {});
}

// True when the user answered OK and the conversation is still open.
bool ask(send_target& target, const std::wstring& text, int buttons) {
    const std::wstring title = language_text(L"frame_chat", L"msgbox_title", {});
    return UiLib::MessageBoxW::Show(target.box_owner(), text.c_str(), title.c_str(), buttons,
                                    UiLib::MessageBoxW::MBI_WARNING) == UiLib::MessageBoxW::MBR_FIRST &&
           target.is_open();
}

}  // namespace

bool peer_reachable(const std::wstring& peer_id) {
    auto* global = services().global_data;
    if (!services().peer_file || !global || !global->user_status_mgr || !is_user_status_visible(peer_id))
        return false;
    return global->user_status_mgr->get_status_device(
               static_cast<uint32_t>(std::wcstoul(peer_id.c_str(), nullptr, 10))) == 1;
}

void SendFiles(const std::vector<std::wstring>& paths, send_target& target) {
    if (paths.empty() || target.is_muted()) return;
    if (target.me_offline()) {
        target.show_status_tip(offline_text(), kStatusSeconds);
        return;
    }
    target.set_file_confirmed(false);
    const list_plan plan = plan_list(paths, target.facts());
    if (plan.too_many) {
        ask(target, language_text(L"frame_chat", L"msgbox_text_send_file_max", {}),
            UiLib::MessageBoxW::MBB_OK);
        return;
    }
    if (!plan.key.empty()) {
        if (!ask(target, language_text(L"frame_chat", plan.key, plan.args), UiLib::MessageBoxW::MBB_OKCANCEL))
            return;
        target.set_file_confirmed(true);
    }
    for (const auto& path : paths) SendFile(path, target);
}

bool SendFile(const std::wstring& path, send_target& target) {
    if (path.empty()) return false;
    target.bring_to_front();
    if (target.me_offline()) {
        target.show_status_tip(offline_text(), kStatusSeconds);
        return true;
    }
    const verdict checked = check_path(path, target.facts());
    if (!checked.accepted) {
        const std::wstring text = language_text(checked.section, checked.key, checked.args);
        switch (checked.place) {
            case shown_in::status_tip:
                target.show_status_tip(text, kStatusSeconds);
                break;
            case shown_in::tip_bar:
                target.show_tip_bar(text);
                break;
            case shown_in::tip_line:
                target.insert_tip_line(text, 3);
                break;
            case shown_in::nothing:
                break;
        }
        return false;
    }
    return target.add_send_item(path);
}

}  // namespace qel::talkpane::file_sending

// The operations of the "talkpane_interface" object that open and close conversations, share
// links and hand files to a conversation's transfer list.
#include "interface/info_card_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "talkpane/frame_chat.h"
#include "talkpane/plugin_services.h"
#include "talkpane/share_link.h"
#include "talkpane/talkpane_interface_impl.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"

namespace qel::talkpane {

// A file item of a conversation view asks for its file (wparam chat type, lparam session id text,
// the file packet as payload): the conversation's transfer list receives it, at once into its
// path (mode 1) or where the user chooses (mode 2).
UiLib::EventHandler talkpane_interface_impl::file_action(int32_t mode) {
    return [mode](UiLib::EventArgs& args) {
        const auto* session_id = reinterpret_cast<const wchar_t*>(args.lParam);
        auto packet = std::static_pointer_cast<packet_base>(args.spParam1);
        if (!session_id || !*session_id || !packet) return;
        window_chat_main::instance().open_with_transfer(static_cast<int32_t>(args.wParam), session_id, packet,
                                                        0, mode);
    };
}

bool talkpane_interface_impl::OpenChat(echat_type chat_type, const wchar_t* session_id, int32_t content_tab,
                                       const wchar_t* draft_text) {
    const std::wstring session = text_or_empty(session_id);
    if (session.empty()) return false;
    if (chat_type == e_single_chat && session == get_my_id()) {
        if (auto* cards = kx::query_module_as<popkit::dlg_info_card_interface>(services().host,
                                                                               kx::module_ids::popkit)) {
            cards->show_user_card(session.c_str(), 0);
            cards->release();
        }
        return true;
    }
    return window_chat_main::instance().OpenChat(chat_type, session, content_tab, L"",
                                                 text_or_empty(draft_text)) != nullptr;
}

void talkpane_interface_impl::CloseChat(echat_type chat_type, const wchar_t* session_id) {
    const std::wstring session = text_or_empty(session_id);
    window_chat_main* window = window_chat_main::existing();
    if (session.empty() || !window) return;
    if (auto frame = window->find_frame(chat_type, session)) window->remove_frame(frame.get());
}

bool talkpane_interface_impl::OpenTribeChat(echat_type chat_type, const wchar_t* tribe_id,
                                            const wchar_t* page_url) {
    if (chat_type != e_tribe_chat || !tribe_id || !*tribe_id) return false;
    return window_chat_main::instance().OpenChat(chat_type, tribe_id, 3, text_or_empty(page_url), L"") !=
           nullptr;
}

bool talkpane_interface_impl::OpenChatBySearch(echat_type chat_type, const wchar_t* session_id,
                                               const wchar_t* key) {
    if (!session_id || !*session_id) {
        QEL_LOG_INFO(L"talkpane_interface_impl::OpenChatBySearch lpszSessionId is null or empty!");
        return false;
    }
    if (!key || !*key) {
        QEL_LOG_INFO(L"talkpane_interface_impl::OpenChatBySearch lpszKey is null or empty!");
        return false;
    }
    window_chat_main::instance().OpenChat(chat_type, session_id, 1, key, L"");
    return false;
}

void talkpane_interface_impl::ShareLink(const wchar_t* title, const wchar_t* text, const wchar_t* image_url,
                                        const wchar_t* link_url, const wchar_t* source) {
    session_pack_manager::DoShareLinkMsg(text_or_empty(title), text_or_empty(text), text_or_empty(image_url),
                                         text_or_empty(link_url), text_or_empty(source));
}

}  // namespace qel::talkpane

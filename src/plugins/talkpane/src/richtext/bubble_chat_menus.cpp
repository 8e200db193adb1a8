/*
 * Decides which entries the chat view's context menus show and carries out the chosen one. Both
 * steps read m_menu, the facts kept about the row that opened the menu: OnMenuItemInit combines
 * them with friend, packet and role data for BubbleMenuEntryShown to judge, and OnMenuItemClick
 * acts on the entry's name. Copying goes through CopyMenuContent, which offers one picture or the
 * selection to the clipboard in several formats. Further entries act through events, other modules
 * or the file dialog.
 */
#include <QFileInfo>
#include <QUrl>
#include <filesystem>
#include <uilib/clipboard.h>
#include <uilib/dispatcher.h>
#include <uilib/file_dialog.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>

#include "framework_ui/ui_thread_only.h"
#include "talkpane/group_records.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_im.h"
#include "talkpane/data_manager.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/bubble_menu_rules.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/util.h"
#include "talkpane/window_chat_main.h"

// The view's three context menus: which entries show for the row that opened them, and what
// each entry does.
namespace UiLib::RichUI {

namespace {

namespace local = qel::talkpane::events;
namespace ids = qel::kx::module_ids;
namespace groups = qel::talkpane::groups;

std::string Utf8(const std::wstring& text) {
    return QString::fromStdWString(text).toUtf8().toStdString();
}

// The results are placed inside quoted HTML attributes, where a raw quote in a face's text would
// end the attribute early.
std::wstring Escaped(const std::wstring& text) {
    return QString::fromStdWString(text).toHtmlEscaped().toStdWString();
}

// The picture's save dialog: a readable name in place of the stored hash name, the picture's own
// extension; empty when the user cancels.
std::wstring AskSavePath(const std::wstring& picture, const std::wstring& filter, QWidget* owner) {
    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::SaveFile;
    request.content = UiLib::FileDialogContent::Pictures;
    request.owner = owner;
    request.proposed_name = UiLib::ReadableFileName(picture);
    request.filter = filter;
    // The suffix is the part after the last dot, without the dot, and is empty for a name that has
    // none.
    request.default_suffix = QFileInfo(QString::fromStdWString(picture)).suffix().toStdWString();
    const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
    return chosen.empty() ? std::wstring() : chosen.front();
}

}  // namespace

// Handles one entry per call. The friend, packet and role lookups run just for the entries that
// depend on them; for the others those facts keep their defaults.
void CBubbleChatCtl::OnMenuItemInit(CMenuElementUI* element) {
    if (!element) return;
    const std::wstring entry = element->GetName().GetData();
    const std::wstring me = qel::talkpane::get_my_id();
    bubble_menu_facts facts;
    facts.kind = m_menu.kind;
    facts.send_status = m_menu.send_status;
    facts.own_sent = m_menu.own_sent;
    // Without the test for an empty id, a row with no sender would count as the user's own
    // whenever the user's id is empty too.
    facts.sender_is_me = !m_menu.sender_id.empty() && m_menu.sender_id == me;
    facts.record_view = m_bTimeEveryMessage;
    facts.view_mode = GetViewMode();
    facts.tribe = m_nChatType == kTribeChat;
    facts.picture_menu = m_menu.picture_menu;
    facts.picture_copy = !m_menu.copy_picture.empty();
    facts.picture_viewable = !m_menu.view_picture.empty();
    auto* data = qel::talkpane::services().global_data;
    const uint32_t sender = groups::number_of(m_menu.sender_id);
    // With no buddy data, or with a sender id that converts to 0, the sender counts as not being a
    // friend.
    if (entry == L"menu_add_friend")
        facts.sender_is_friend = data && data->buddy_mgr && sender && data->buddy_mgr->FindFriend(sender);
    // Expiry is worked out only for an own message whose packet can be found. Otherwise
    // recall_expired keeps its default and the failed lookup is logged.
    if (entry == L"menu_cef_msg_revoke" && m_menu.own_sent) {
        if (qel::talkpane::data_manager::find_packet(m_menu.msg_id))
            facts.recall_expired = IsRevokeExpired(m_menu.msg_id);
        else
            QEL_LOG(QEL_BUG | QEL_LM_INFO, L"CBubbleChatCtl::OnMenuItemInit query msgid=%ls failed!",
                    m_menu.msg_id.c_str());
    }
    if (facts.tribe && (entry == L"menu_forbid_talk" || entry == L"menu_unforbid_talk")) {
        const uint32_t group = groups::number_of(m_strSessionId);
        facts.member.my_role = groups::my_role(group);
        // The member's role is taken over only when the lookup succeeds, so a failed one leaves
        // the default in place.
        int32_t role = 0;
        if (data && data->tribe_mgr && data->tribe_mgr->get_member_role(group, sender, &role))
            facts.member.member_role = role;
        // Without group data the member counts as muted. OnMenuItemClick applies the same rule, so
        // the menu and the action agree on the state.
        facts.member.member_muted =
            !data || !data->tribe_mgr || data->tribe_mgr->is_in_tribe_list_a(group, sender);
    }
    // The entry's present visibility goes in as well, so the rule can take it into account.
    element->SetVisible(BubbleMenuEntryShown(entry, element->IsVisible(), facts));
}

void CBubbleChatCtl::OnMenuItemClick(LPCTSTR name) {
    if (!name) return;
    const std::wstring entry = name;
    const std::wstring sender = m_menu.sender_id;
    if (entry == L"menu_cef_msg_copy") {
        CopyMenuContent();
    } else if (entry == L"menu_cef_msg_selall") {
        SelectAllItems();
    } else if (entry == L"menu_cef_msg_clear") {
        ClearView();
    } else if (entry == L"menu_cef_msg_reference") {
        // Both ids travel as raw pointers into this view's strings, valid only while those strings
        // stay unchanged; a receiver that keeps them has to copy them. With no main window the
        // entry does nothing.
        if (auto* window = qel::talkpane::window_chat_main::existing())
            window->SendEvent(qel::talkpane::window_events::EVT_WND_QUOTE_MESSAGE,
                              reinterpret_cast<WPARAM>(m_menu.msg_id.c_str()),
                              reinterpret_cast<LPARAM>(m_strSessionId.c_str()), nullptr);
    } else if (entry == L"menu_cef_msg_revoke") {
        do_revoke_msg(m_menu.msg_id);
    } else if (entry == L"menu_cef_msg_open_pos") {
        // The message is fetched again by its id at the click. A missing message is logged, while
        // one that does not convert to a position is passed over silently.
        auto* im = qel::talkpane::services().im;
        const auto message = im ? im->GetMessageById(m_menu.msg_id) : nullptr;
        if (!message) {
            QEL_LOG(QEL_BUG | QEL_LM_INFO,
                    L"CBubbleChatCtl::OnMenuItemClick menu_cef_msg_open_pos query msgid=%ls failed!",
                    m_menu.msg_id.c_str());
        } else if (const auto place = std::dynamic_pointer_cast<qel::talkpane::packet_position>(
                       qel::talkpane::session_pack_manager::ContentToPacket(message))) {
            OpenMapPage(place->CoordA, place->CoordB, place->PlaceText, place->PlaceText2);
        }
    } else if (entry == L"menu_cef_msg_open_image") {
        OpenImageViewer(m_menu.view_picture, m_menu.msg_id, m_menu.msg_time);
    } else if (entry == L"menu_cef_msg_save_as") {
        // A copy: the view may be gone once the dialog returns.
        const std::wstring path = m_menu.save_path;
        if (path.empty()) return;
        // The dialog's owner is the window that paints this view, or none when the view has no
        // manager.
        CWindowWnd* window = GetManager() ? CWindowWnd::FromHandle(GetManager()->GetPaintWindow()) : nullptr;
        const std::wstring chosen = AskSavePath(path, SaveAsFilter(path), window ? window->GetWidget() : nullptr);
        // With an error code passed in, a failed copy is reported through it and not by an
        // exception leaving the menu handler. An existing file at the chosen path is replaced.
        std::error_code error;
        if (!chosen.empty())
            std::filesystem::copy_file(qel::talkpane::to_narrow(path), qel::talkpane::to_narrow(chosen),
                                       std::filesystem::copy_options::overwrite_existing, error);
    } else if (entry == L"menu_member_open_chat") {
        qel::talkpane::window_chat_main::instance().OpenChat(0, sender, 0, L"", L"");
    } else if (entry == L"menu_member_at_") {
        // The sender's id and name go along in a shared pair that stays alive with the event,
        // whereas the session id is a pointer into this view.
        qel::talkpane::get_event_center().SendEvent(
            local::EVT_VIEW_MENU_MENTION, static_cast<WPARAM>(m_nChatType),
            reinterpret_cast<LPARAM>(m_strSessionId.c_str()),
            std::make_shared<std::pair<std::wstring, std::wstring>>(sender, m_menu.sender_name));
    } else if (entry == L"menu_member_open_info_card") {
        // The callback captures its own copy of the sender id, so it needs neither the view nor
        // m_menu when it runs.
        Dispatcher::Invoke([sender] {
            if (auto cards = qel::talkpane::ask_module<qel::popkit::dlg_info_card_interface>(ids::popkit))
                cards->show_user_card(sender.c_str(), 0);
        });
    } else if (entry == L"menu_add_friend") {
        if (auto people = qel::talkpane::ask_module<qel::peoplepane::ipeoplepane>(ids::peoplepane))
            people->show_search_buddy(sender.c_str());
    } else if ((entry == L"menu_forbid_talk" || entry == L"menu_unforbid_talk") &&
               m_nChatType == kTribeChat) {
        auto* data = qel::talkpane::services().global_data;
        const uint32_t group = groups::number_of(m_strSessionId);
        const uint32_t member = groups::number_of(sender);
        const bool muted = !data || !data->tribe_mgr || data->tribe_mgr->is_in_tribe_list_a(group, member);
        const bool forbid = entry == L"menu_forbid_talk";
        // The two are equal when the member is already in the wanted state: forbid with a muted
        // member, or unforbid with one who is not. That case is only logged. Otherwise an event
        // asks for the change, and nothing in this view is altered here. Without group data muted
        // is true, so unforbid still posts its event.
        if (forbid == muted)
            QEL_LOG(
                QEL_BUG | QEL_LM_INFO,
                forbid
                    ? L"CBubbleChatCtl::OnMenuItemClick: menu_forbid_talk, member[%ls] already forbid in group[%ls]"
                    : L"CBubbleChatCtl::OnMenuItemClick: menu_unforbid_talk, member[%ls] already unforbid in group[%ls]",
                sender.c_str(), m_strSessionId.c_str());
        else
            qel::talkpane::get_event_center().PostEvent(
                forbid ? local::EVT_MEMBER_MUTE : local::EVT_MEMBER_UNMUTE, group, member, nullptr);
    }
}

// The menu's picture goes first; the selection is read only when there is none. Returns false off
// the UI thread and when the clipboard cannot be opened or emptied.
bool CBubbleChatCtl::CopyMenuContent() {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::CopyMenuContent")) return false;
    std::wstring plain;
    std::wstring html;
    std::vector<std::wstring> pictures;
    if (!m_menu.copy_picture.empty()) {
        // The path is turned into an encoded file URL for the src attribute, so a space in a
        // folder name becomes %20.
        const std::wstring source = QUrl::fromLocalFile(QString::fromStdWString(m_menu.copy_picture))
                                        .toString(QUrl::FullyEncoded)
                                        .toStdWString();
        // The tag is left open here so that the face attributes can be added before it is closed.
        html = L"<IMG src=\"" + source + L"\"";
        if (!m_menu.copy_face_id.empty())
            html += L" data-faceid=\"" + Escaped(m_menu.copy_face_id) + L"\" data-facetext=\"" +
                    Escaped(m_menu.copy_face_text) + L"\"";
        html += L">";
        pictures.push_back(m_menu.copy_picture);
    } else {
        GetSelectedContent(plain, pictures, html);
    }
    // The content is gathered before this point, which keeps the clipboard open only briefly. Once
    // it is open, each way out has to close it, or other programs stay locked out.
    if (!OpenClipboard()) return false;
    if (!EmptyClipboard()) {
        CloseClipboard();
        return false;
    }
    // The formats depend on what was gathered. Text alone is offered as text; text with pictures
    // as HTML and text; pictures alone as HTML and a file list, and a single picture as a bitmap
    // too.
    if (!pictures.empty()) SetClipboardHtml(MakeHtmlFormatBlock(Utf8(html)));
    if (!plain.empty()) SetClipboardText(QString::fromStdWString(plain).toStdU16String());
    if (plain.empty() && !pictures.empty()) SetClipboardFiles(pictures);
    if (plain.empty() && pictures.size() == 1) SetClipboardBitmapFile(pictures.front());
    CloseClipboard();
    // The picture serves one copy only: the next call copies the selection unless m_menu has been
    // given a picture again.
    m_menu.copy_picture.clear();
    return true;
}

// Makes the dialog's filter from the file's extension: photo.png gives *.png (*.png), and
// archive.tar.gz gives *.gz (*.gz).
std::wstring CBubbleChatCtl::SaveAsFilter(const std::wstring& path) {
    // Only the file name is searched, so a dot in a folder name is not taken for the start of an
    // extension.
    const std::wstring name = QFileInfo(QString::fromStdWString(path)).fileName().toStdWString();
    const size_t dot = name.rfind(L'.');
    // A name without a dot, or with its only dot in front, has no extension to filter by and gets
    // the general pattern.
    if (dot == std::wstring::npos || dot == 0) return L"*.* (*)";
    const std::wstring pattern = L"*." + name.substr(dot + 1);
    return pattern + L" (" + pattern + L")";
}

}  // namespace UiLib::RichUI

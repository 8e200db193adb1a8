
/*
 * Builds or refreshes the card row of a message. Each Add method looks the row up by message id or
 * creates it, places a new one in the list, copies the record's values into it, and lets
 * FinishItem lay it out. The same message can come again for a row already shown, so each step has
 * to suit both a new and an existing card. The kind numbers given to the buttons here are what
 * OnCardButton later acts on.
 */
#include "interface/log_interface.h"

#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_kinds.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/forward_item.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/item_paint.h"

// File, location and link cards: title, description, icon, badge and the action buttons of each
// state.
namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kWarning = L"res='talkpane\\bubble_chat\\icon_warning_14.png'";
constexpr const wchar_t* kErrorBadge = L"file='talkpane\\bubble_chat\\icon_error_14.png'";

// One button to be. `kind` is the number the click handler switches on, `data` comes back with the
// click, and `caption` is a key for frame_text, not the text shown.
struct ActionRecord {
    int kind;
    std::wstring data;
    const wchar_t* caption;
};

void SetActions(CInfoRichItem& card, const std::vector<ActionRecord>& actions) {
    // The old buttons go first, or a refreshed card would gather a second set.
    card.ClearActionButtons();
    for (const ActionRecord& action : actions)
        card.AddActionButton(bubble_texts::frame_text(action.caption).c_str(), action.data.c_str(), action.kind);
}

// A sender's extension names a picture of the installed icon set only when it is short and
// plain; anything else (quotes, separators, long names) takes the generic icon.
bool PlainExtension(const std::wstring& extension) {
    if (extension.empty() || extension.size() > 10) return false;
    for (wchar_t c : extension)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) return false;
    return true;
}

void MarkSendFailed(CRichItemBase& item) {
    item.SetSendState(send_state_failed);
    item.SetStatusImage(kWarning);
    item.SetStatusAnimating(false);
}

}  // namespace

// Takes what follows the last dot, or the whole name if there is none: report.tar.gz uses gz.png,
// a file named pdf uses pdf.png, and an extension with a space in it uses other.png.
std::wstring FileIconOf(const std::wstring& file_name) {
    const size_t dot = file_name.rfind(L'.');
    const std::wstring extension = dot == std::wstring::npos ? file_name : file_name.substr(dot + 1);
    return L"res='public\\file_icon\\" + (PlainExtension(extension) ? extension : std::wstring(L"other")) + L".png'";
}

// Sets what all cards share in their head and frame. It leaves the nick height alone, so
// ApplyNickRule may run before or after it, but it resets the head margin, so a card with its own
// margin must set that afterwards.
void CBubbleChatCtl::FillHead(CRichItemBase& item, const qel::talkpane::CChatMsgInfo& record, int side) {
    item.SetEventHandler(HandlerHolder());
    item.SetPadding(RECT{10, 0, 10, 15});
    item.SetSide(side);
    item.Head().m_rcMargin = RECT{0, 0, 0, 0};
    item.Head().m_sNick = record.display_name;
    item.m_sSenderName = record.display_name;
    item.Head().m_sHeadImage = record.avatar_path;
    item.SetBorderColor(0xff00ffff);
    item.SetBorderSize(0);
}

void CBubbleChatCtl::FinishItem(IRichItem* item, const qel::talkpane::CChatMsgInfo& record, bool own, bool history,
                                bool found) {
    // A row already in the list only needs measuring again. A new one goes through OnItemInserted,
    // which decides about scrolling and the new-message bar.
    if (found) {
        Relayout(item);
    } else {
        OnItemInserted(item, own, history, record.is_sync, record.is_self_sync);
    }
    NeedUpdate();
}

bool CBubbleChatCtl::AddFileMsg(const std::shared_ptr<qel::talkpane::FileChatMsgInfo>& record, bool own,
                                bool history) {
    if (!record) return false;
    bool found = false;
    CFileRichItem* card = FindOrCreate<CFileRichItem>(*this, record->msg_id, found);
    if (!card) return false;
    // PlaceNewItem has already deleted the card when it fails, so nothing may touch it after this
    // return.
    if (!found && !PlaceNewItem(card, *record, own, history)) return false;
    // Only the bundle view takes the side from the caller; in other views the record's own flag
    // stands, and it picks the card's side below.
    if (GetViewMode() == kBundleView) record->own = own;
    card->SetMsgInfo(record);
    // True in view modes from 1 to kBundleView when a remote record is set. Such a view drops the
    // buttons that fetch the file into the chat again and leaves save-as.
    const bool roaming = GetViewMode() >= 1 && GetViewMode() <= kBundleView && m_nRemoteRecord != 0;
    std::vector<ActionRecord> actions;
    // Three states follow: finished with a local copy gives open, open folder and copy; a local
    // copy that is not finished gives receive again and save as; no local copy gives download and
    // save as.
    if (record->completed && record->local_copy) {
        actions = {{1, record->local_path, L"chat_content_file_btn_open"},
                   {2, record->local_path, L"chat_content_file_btn_open_folder"},
                   {9, record->local_path, L"chat_content_file_btn_copy"}};
    } else if (record->local_copy) {
        if (!roaming) actions.push_back({3, record->local_path, L"chat_content_file_btn_receive_again"});
        actions.push_back({4, record->local_path, L"chat_content_file_btn_saveas"});
    } else {
        if (!roaming) actions.push_back({5, record->download_url, L"chat_content_file_btn_download"});
        actions.push_back({4, record->local_path, L"chat_content_file_btn_saveas"});
    }
    card->m_sLocalPath = record->local_path;
    card->m_sFileName = record->file_name;
    card->m_sSizeText = record->size_text;
    card->m_sStatusText = record->status_text;
    card->m_sDownloadUrl = record->download_url;
    card->m_sFileText1 = record->file_text1;
    card->m_sFileText2 = record->file_text2;
    card->m_sFileId = record->file_id;
    card->m_nFileSize = record->file_size;
    FillHead(*card, *record, record->own ? side_own : side_other);
    card->SetTitle((record->file_name + L"(" + record->size_text + L")").c_str(), true);
    card->SetDescription(record->status_text.c_str());
    card->m_sIconImage = FileIconOf(record->file_name);
    card->m_szIcon = SIZE{device(34), device(34)};
    ApplyNickRule(*card, own);
    // The other side's upload finished, but nothing is here yet: neither a check nor an error.
    if (record->completed && !record->own && !record->local_copy)
        card->ClearResultBadge();
    else
        card->SetResultBadge(record->completed);
    // This has to follow the badge and description set above, because a failed send replaces both.
    if (!record->send_ok) {
        card->m_sResultBadge = kErrorBadge;
        MarkSendFailed(*card);
        card->SetDescription(bubble_texts::frame_text(L"chat_file_content_fail").c_str());
    }
    SetActions(*card, actions);
    FinishItem(card, *record, own, history, found);
    return true;
}

bool CBubbleChatCtl::AddLocationMsg(const std::shared_ptr<qel::talkpane::LocationChatMsgInfo>& record, bool own,
                                    bool history) {
    if (!record) return false;
    bool found = false;
    CLocationRichItem* card = FindOrCreate<CLocationRichItem>(*this, record->msg_id, found);
    if (!card) return false;
    if (!found && !PlaceNewItem(card, *record, own, history)) return false;
    if (GetViewMode() == kBundleView) record->own = own;
    card->SetMsgInfo(record);
    FillHead(*card, *record, own ? side_own : side_other);
    // Without a place name the address serves as the title, and the description then repeats it.
    card->SetTitle((record->place.empty() ? record->address : record->place).c_str(), false);
    card->SetDescription(record->address.c_str());
    constexpr const wchar_t* kIcon = L"file='talkpane\\bubble_chat\\icon_def.png'";
    if (card->m_sIconImage != kIcon) card->m_sIconImage = kIcon;
    card->m_szIcon = SIZE{device(38), device(38)};
    card->m_sPlace = record->place;
    card->m_sAddress = record->address;
    // A click opens the map from these fields and the two texts above, not from the button's data.
    card->m_fCoordA = record->coord_a;
    card->m_fCoordB = record->coord_b;
    ApplyNickRule(*card, own);
    SetActions(*card, {{6, L"open", L"chat_content_location_btn_open"}});
    FinishItem(card, *record, own, history, found);
    return true;
}

bool CBubbleChatCtl::AddLinkMsg(const std::shared_ptr<qel::talkpane::LinkChatMsg>& record, bool own, bool history) {
    if (!record) return false;
    bool found = false;
    CLinkRichItem* card = FindOrCreate<CLinkRichItem>(*this, record->msg_id, found);
    if (!card) return false;
    if (!found && !PlaceNewItem(card, *record, own, history)) return false;
    if (GetViewMode() == kBundleView) record->own = own;
    card->SetMsgInfo(record);
    ApplyNickRule(*card, own);
    FillHead(*card, *record, record->own ? side_own : side_other);
    card->SetTitle(record->title.c_str(), false);
    card->SetDescription(record->description.c_str());
    // An empty source leaves the one the card already shows.
    if (!record->source.empty() && record->source != card->m_sSource) card->m_sSource = record->source;
    auto& fonts = CFontManager::instance();
    card->SetStatusFont(fonts.GetFont(L"微软雅黑", 12, false, false, false));
    const std::wstring icon =
        record->icon_path.empty() ? std::wstring(L"file='talkpane\\bubble_chat\\pic-def-faile.png'") : record->icon_path;
    if (card->m_sIconImage != icon) card->m_sIconImage = icon;
    card->m_szIcon = SIZE{device(34), device(34)};
    if (!record->send_ok) MarkSendFailed(*card);
    // Both buttons carry the same address; kind 11 opens it and kind 12 copies it.
    SetActions(*card, {{11, record->link_url, L"chat_content_link_btn_open"},
                       {12, record->link_url, L"chat_content_link_btn_copyurl"}});
    FinishItem(card, *record, own, history, found);
    return true;
}

// Returns false for a packet that is not a packet_forward, whatever its type number says. The
// tribe flag and the side are set here because AddForwardMsg takes the record as it is.
bool CBubbleChatCtl::insert_message_by_forward(const qel::talkpane::packet_ptr& packet, bool own, bool history) {
    if (!std::dynamic_pointer_cast<qel::talkpane::packet_forward>(packet)) return false;
    auto record = std::make_shared<qel::talkpane::ForwardMsgInfo>(packet);
    record->tribe = m_nChatType == 3;
    record->own = own;
    if (AddForwardMsg(record, own, history)) return true;
    QEL_LOG(QEL_BUG | QEL_LM_ERROR,
            L"insert_message_by_forward. fail! session: %ls, type: %ls, sender: %ls, msgid: %ls, msgtype: %d",
            packet->SessionId.c_str(), ChatTypeName(m_nChatType), packet->SenderId.c_str(), packet->MsgId.c_str(),
            packet->PacketType);
    return false;
}

bool CBubbleChatCtl::AddForwardMsg(const std::shared_ptr<qel::talkpane::ForwardMsgInfo>& record, bool own,
                                   bool history) {
    if (!record) return false;
    bool found = false;
    CForwardMsgItem* item = FindOrCreate<CForwardMsgItem>(*this, record->msg_id, found);
    if (!item) return false;
    if (!found && !PlaceNewItem(item, *record, own, history)) return false;
    FillHead(*item, *record, own ? side_own : side_other);
    // Set after FillHead, which clears this margin.
    item->Head().m_rcMargin = RECT{2, 0, 0, 0};
    item->m_pRecord = record;
    auto& fonts = CFontManager::instance();
    item->m_hContentFont = fonts.GetFont(L"微软雅黑", 12, false, false, false);
    item->m_sTitle = record->Title();
    item->SetText(record->ContentLines().c_str());
    item->m_nOuterGap = device(10);
    item->m_nNickGap = device(5);
    // The bundle keeps one detail button however often it is shown.
    if (!found) item->AddActionButton(bubble_texts::frame_text(L"chat_forwardmsg_checkdetail").c_str(), L"forward_detail");
    item->m_aPackets = record->packets;
    ApplyNickRule(*item, own);
    item->SetMsgInfo(record);
    FinishItem(item, *record, own, history, found);
    return true;
}

}  // namespace UiLib::RichUI

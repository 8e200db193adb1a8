
/*
 * Carries a user's new name or picture into the rows that the chat view already holds. Both
 * updates walk the rows on the UI thread and use casts to learn what each one is, since a row can
 * be a message, have a head and hold mentions at once. A rename asks for an update and a repaint,
 * a new picture for a repaint only. The result true means that the arguments were accepted, not
 * that a row changed.
 */
#include "framework_ui/ui_thread_only.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/richtext/forward_item.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/notice_items.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/richtext/view_records.h"

// A user's new name or picture reaches every row of his that the view shows.
namespace UiLib::RichUI {

namespace {

// The grey line's new text, empty when the line does not name the user.
std::wstring NoticeTextFor(IRichItem& item, const CMsgInfoBase& message, const std::wstring& user_id,
                           const std::wstring& name) {
    // These lines name nobody but the sender, and the empty result tells the caller to leave the
    // row's text alone.
    if (message.m_sSenderId != user_id) return {};
    if (item.GetItemType() == item_type_window_shake && !message.m_bSelf)
        return bubble_texts::filled(bubble_texts::frame_section, L"chat_content_recv_window_shake", name);
    // For a revoke value of 1 the text contains no name, yet it is returned all the same, so the
    // row is set again and counts as changed.
    if (auto* recall = dynamic_cast<CRevokeMsgItem*>(&item))
        return recall->m_nRevokeValue == 1 ? bubble_texts::view_text(L"me_revoke_message")
                                           : bubble_texts::filled(bubble_texts::view_section, L"other_revoke_message", name);
    return {};
}

// A bundle's title and lines name its participants and the senders of its messages, read from
// the directory when they are built: a group's bundle is built again at every rename, another
// one when the user forwarded it or is its first participant. True when its texts changed.
bool RefreshBundleTexts(CForwardMsgItem& bundle, const CMsgInfoBase& message, const std::wstring& user_id) {
    const auto record = std::dynamic_pointer_cast<const qel::talkpane::ForwardMsgInfo>(bundle.m_pRecord);
    if (!record) return false;
    // Kind 2 passes without a test of the user, because any participant's name may appear in it.
    if (record->forward_kind != 2 && message.m_sSenderId != user_id && record->first_id != user_id) return false;
    // The new name is not handed in, so the directory must already hold it when this runs;
    // otherwise the texts come out equal and nothing is refreshed.
    std::wstring title = record->Title();
    const std::wstring lines = record->ContentLines();
    if (title == bundle.m_sTitle && lines == bundle.GetText().GetData()) return false;
    bundle.m_sTitle = std::move(title);
    bundle.SetText(lines.c_str());
    bundle.NeedUpdate();
    return true;
}

}  // namespace

bool CBubbleChatCtl::UpdateUserName(const std::wstring& user_id, const std::wstring& name) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::UpdateUserName")) return false;
    if (user_id.empty() || name.empty()) return false;
    bool changed = false;
    for (int i = 0; i < GetCount(); ++i) {
        auto* item = dynamic_cast<IRichItem*>(GetItemAt(i));
        auto* message = dynamic_cast<CMsgInfoBase*>(item);
        if (!item || !message) continue;
        const bool sender = message->m_sSenderId == user_id;
        // The stored name is renewed even in a row without a head. That alone does not count as a
        // visible change.
        if (sender) message->m_sSenderName = name;
        if (auto* head = dynamic_cast<CHeadNickBase*>(item); head && sender && head->Head().m_sNick != name) {
            head->Head().m_sNick = name;
            changed = true;
        }
        // The call stands before the old value on purpose: the other way round, an earlier change
        // would short-circuit it and this row's mentions would keep the old name. The bundle below
        // follows the same order.
        if (auto* text = dynamic_cast<CTextItem*>(item)) changed = RefreshAtMentions(*text, user_id, name) || changed;
        if (auto* bundle = dynamic_cast<CForwardMsgItem*>(item))
            changed = RefreshBundleTexts(*bundle, *message, user_id) || changed;
        const std::wstring notice = NoticeTextFor(*item, *message, user_id, name);
        if (!notice.empty()) {
            item->SetText(notice.c_str());
            changed = true;
        }
    }
    // One update after the loop covers all changed rows, and a rename that touches none costs no
    // layout.
    if (changed) {
        NeedUpdate();
        Invalidate();
    }
    return true;
}

bool CBubbleChatCtl::RefreshAtMentions(CTextItem& item, const std::wstring& user_id, const std::wstring& name) {
    bool changed = false;
    // Pieces that are not mentions, mentions of other users and those for which show_name reports
    // false are passed over.
    for (const auto& [position, piece] : item.Pieces()) {
        auto* mention = dynamic_cast<CAtOleImpl*>(piece.get());
        if (!mention || mention->user_id() != user_id || !mention->show_name(name)) continue;
        changed = true;
    }
    if (changed) {
        // The new name may be wider or narrower than the old one, so the row's lines have to be
        // laid out again and not just painted.
        item.m_bNeedLayout = true;
        item.NeedUpdate();
    }
    return changed;
}

bool CBubbleChatCtl::UpdateUserHead(const std::wstring& user_id, const std::wstring& path) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::UpdateUserHead")) return false;
    if (user_id.empty() || path.empty()) return false;
    bool changed = false;
    for (int i = 0; i < GetCount(); ++i) {
        const auto* message = dynamic_cast<CMsgInfoBase*>(GetItemAt(i));
        auto* head = dynamic_cast<CHeadNickBase*>(GetItemAt(i));
        if (!message || !head || message->m_sSenderId != user_id) continue;
        // The path is set without a comparison, so handing in the same path again still leads to a
        // repaint.
        head->Head().m_sHeadImage = path;
        changed = true;
    }
    if (changed) Invalidate();
    return true;
}

}  // namespace UiLib::RichUI

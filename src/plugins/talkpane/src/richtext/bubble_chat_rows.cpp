/*
 * Manages the rows that are not messages and finds, marks and scrolls to those that are. Helper
 * rows carry a fixed user data string or name and are looked up by it each time, so no pointer to
 * them has to be kept. The new-message bar is different: it lives in the layout around the view,
 * and m_pNewMsgTip holds it from a successful Add until HideNewMsgTip removes it. Several methods
 * refuse to run off the UI thread and return false there.
 */
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>

#include "framework_ui/ui_thread_only.h"
#include "interface/log_interface.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/text_item.h"

// The view's rows around the messages: check-more rows, the record views' spacer, the
// nothing-found row, the highlight of a found bubble, the jump to a message and the new-message
// bar.
namespace UiLib::RichUI {

namespace {

constexpr const wchar_t* kCheckMoreTop = L"check_more";
constexpr const wchar_t* kCheckMoreBottom = L"check_more_bottom";
constexpr const wchar_t* kPlaceholder = L"empty control";
constexpr const wchar_t* kNothingFound = L"ctl_search_nothing";
constexpr int kNothingFoundHeight = 40;
// The vertical layout around the live view that holds the new-message bar.
constexpr const wchar_t* kBarLayout = L"Cntcefmsgout";
constexpr int kHighlighted = 2;
constexpr const wchar_t* kBubbleLeft = L"file='talkpane\\bubble_chat\\bubble_left_normal.png' corner='12,25,5,5'";
constexpr const wchar_t* kBubbleRight =
    L"file='talkpane\\bubble_chat\\bubble_right_normal.png' corner='5,25,12,5'";
constexpr const wchar_t* kBubbleLeftFound =
    L"file='talkpane\\bubble_chat\\bubble_left_hightlight.png' corner='12,25,5,5'";
constexpr const wchar_t* kBubbleRightFound =
    L"file='talkpane\\bubble_chat\\bubble_right_highlight.png' corner='5,25,12,5'";

CCustomItem* MakePlainRow(int height) {
    auto* row = new CCustomItem;
    row->SetFixedHeight(height);
    row->SetFixedWidth(0);
    return row;
}

// Sets both bubble images, whichever side the bubble is on, and records the state that
// HighlightMsg later compares against.
void MarkFound(CTextItem& item, bool found) {
    item.m_sBubbleLeft = found ? kBubbleLeftFound : kBubbleLeft;
    item.m_sBubbleRight = found ? kBubbleRightFound : kBubbleRight;
    item.m_nBubbleState = found ? kHighlighted : 0;
    item.Invalidate();
}

}  // namespace

// Hiding does not delete the check-more row: it turns invisible, stops its loading display and is
// reused by the next show. In its stead a plain row of height 15 goes to index 0; an existing one
// is moved there, so repeated calls do not pile up rows.
void CBubbleChatCtl::ShowCheckMoreItem(bool show, bool top) {
    CControlUI* found = FindItemByUserData(*this, top ? kCheckMoreTop : kCheckMoreBottom);
    if (!show) {
        if (CControlUI* placeholder = FindItemByUserData(*this, kPlaceholder)) {
            SetItemIndex(placeholder, 0);
        } else {
            placeholder = MakePlainRow(15);
            placeholder->SetUserData(kPlaceholder);
            // A row that could not be added still belongs to this method and has to be deleted
            // here. The other methods that add rows follow the same rule.
            if (!AddAt(placeholder, 0)) delete placeholder;
        }
    }
    if (found) {
        found->SetVisible(false);
        if (show) {
            SetItemIndex(found, 0);
            found->SetVisible(true);
            return;
        }
        if (auto* row = dynamic_cast<CCheckMoreItem*>(found)) {
            row->SetLoading(false);
        } else {
            QEL_LOG(QEL_BUG | QEL_LM_WARN, L"CBubbleChatCtl::ShowCheckMoreItem pItem is null");
        }
        return;
    }
    // No row exists yet: showing creates one, while hiding has nothing to hide and is logged.
    if (show) {
        CreateCheckMoreItem(CLanguageUI::GetString(L"frame_chat", L"chat_content_checkmore").GetData(), top);
    } else {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"CBubbleChatCtl::ShowCheckMoreItem pControl is null and b is false");
    }
}

void CBubbleChatCtl::ShowCheckMoreLoading(bool show, bool loading, bool top) {
    ShowCheckMoreItem(show, top);
    if (!show) return;
    // The row is looked up after ShowCheckMoreItem because that call may just have created it.
    // Hiding returns earlier, as it has already reset the loading state.
    if (auto* row = dynamic_cast<CCheckMoreItem*>(FindItemByUserData(*this, top ? kCheckMoreTop : kCheckMoreBottom)))
        row->SetLoading(loading);
}

bool CBubbleChatCtl::CreateCheckMoreItem(const std::wstring& text, bool top) {
    auto* row = new CCheckMoreItem;
    // The button reports its clicks through the view's own handler holder, so the row needs no
    // knowledge of the view.
    row->Button()->SetEventHandler(HandlerHolder());
    row->SetText(text.c_str());
    row->SetFloat(false);
    row->SetPadding(RECT{10, 15, 10, 15});
    row->SetUserData(top ? kCheckMoreTop : kCheckMoreBottom);
    row->SetLoading(false);
    const bool added = top ? AddAt(row, 0) : Add(row);
    if (!added) delete row;
    return added;
}

void CBubbleChatCtl::AddTopSpacer() {
    // View mode 0 gets no spacer. In other modes each call adds another one, so call this once per
    // fill of the view.
    if (GetViewMode() == 0) return;
    CCustomItem* spacer = MakePlainRow(15);
    if (!AddAt(spacer, 0)) delete spacer;
}

bool CBubbleChatCtl::ShowSearchNothing(bool show) {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::ShowSearchNothing")) return false;
    if (!show) {
        // With a manager the search by name covers its whole window; without one it is limited to
        // this view.
        CControlUI* row = GetManager() ? GetManager()->FindControl(kNothingFound) : FindControl(kNothingFound);
        if (row) Remove(row);
        return true;
    }
    // The view is emptied first, so the row stands alone; this also takes away a nothing-found row
    // from an earlier call.
    ClearView();
    // A line of its own: a row of no height drew nothing, and the pane looked empty.
    auto* row = MakePlainRow(kNothingFoundHeight);
    row->SetName(kNothingFound);
    auto* label = new CLabelUI;
    label->SetAttribute(L"align", L"center");
    label->SetTextColor(0xff666666);
    label->SetText(CLanguageUI::GetString(L"frame_chat", L"chat_search_nothing_text"));
    row->Add(label);
    if (!Add(row)) {
        delete row;
        return false;
    }
    return true;
}

// One pass both marks the new match and clears the previous one. The result is true even if no row
// has the id, so it does not tell whether the message is loaded.
bool CBubbleChatCtl::HighlightMsg(const std::wstring& msg_id) {
    if (msg_id.empty()) return false;
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::HighlightMsg")) return false;
    for (int i = 0; i < GetCount(); ++i) {
        auto* item = dynamic_cast<CTextItem*>(GetItemAt(i));
        if (!item) continue;
        const bool found = item->m_sMsgId == msg_id;
        // Acts only where the wanted and the current state differ. If row 3 is highlighted and row
        // 7 matches, just these two are changed and redrawn.
        if (found != (item->m_nBubbleState == kHighlighted)) MarkFound(*item, found);
    }
    return true;
}

bool CBubbleChatCtl::ScrollToMsg(const std::wstring& msg_id) {
    if (msg_id.empty()) return false;
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::ScrollToMsg")) return false;
    // Accepts ids with a leading '#', so "#42" looks for "42". Calling front() is allowed because
    // the empty id was turned away above.
    const std::wstring id = msg_id.front() == L'#' ? msg_id.substr(1) : msg_id;
    const int i = FindMsgRowIndex(id, true);
    if (i >= 1) {
        // For the last row the view scrolls to its very end instead of merely making the row
        // visible.
        if (i == GetCount() - 1) {
            EndDown();
        } else {
            EnsureItemVisible(i);
        }
        return true;
    }
    return false;
}

bool CBubbleChatCtl::IsMsgInView(const std::wstring& msg_id) {
    const IRichItem* item = FindMsgItem(*this, msg_id);
    if (!item || !item->IsVisible()) return false;
    const RECT& view = GetPos();
    const RECT& rc = item->GetPos();
    // The row must lie wholly inside the view: with a view from 0 to 400, a row from 380 to 420
    // does not count, nor does a row taller than the view. The last test drops rows with no
    // height.
    return rc.top >= view.top && rc.bottom <= view.bottom && rc.bottom > rc.top;
}

// Gives null unless the direct parent is the vertical layout with the expected name; a view placed
// elsewhere therefore never gets a bar.
CContainerUI* CBubbleChatCtl::BarLayout() const {
    auto* parent = dynamic_cast<CVerticalLayoutUI*>(GetParent());
    return parent && parent->GetName() == kBarLayout ? parent : nullptr;
}

void CBubbleChatCtl::ShowNewMsgTip(const std::wstring& msg_id, const std::wstring& avatar, const std::wstring& name,
                                   const std::wstring& text) {
    HideNewMsgTip();
    CContainerUI* layout = BarLayout();
    // HideNewMsgTip keeps the old bar when the view is invisible or the call comes from another
    // thread. The pointer is then still set, and no second bar is added.
    if (m_pNewMsgTip || !layout) return;
    auto* bar = new CNewMsgTipUI;
    if (!layout->Add(bar)) {
        delete bar;
        return;
    }
    m_pNewMsgTip = bar;
    bar->SetFloat(true);
    bar->SetVisible(true);
    bar->SetMessage(avatar, name, text, msg_id);
    bar->SetFixedWidth(0);
    bar->SetView(this);
    bar->SetPos(GetPos());
}

bool CBubbleChatCtl::HideNewMsgTip() {
    if (!qel::kx::utility::on_ui_thread_only(L"CBubbleChatCtl::HideNewMsgTip")) return false;
    CContainerUI* layout = BarLayout();
    if (IsVisible() && m_pNewMsgTip && layout) {
        layout->Remove(m_pNewMsgTip);
        m_pNewMsgTip = nullptr;
    }
    // True means the call ran on the UI thread, not that a bar was removed.
    return true;
}

bool CBubbleChatCtl::ResetToLatest() {
    m_bNewestReached = true;
    return ClearView();
}

// Only notes the state of a load around a message; the request itself is not sent here. The anchor
// and the request id are kept together so that an answer can be matched to this load.
void CBubbleChatCtl::StartAroundLoad(const std::wstring& msg_id, uint32_t request_id) {
    m_bLoading = true;
    m_bPageAbove = false;
    m_sAroundAnchor = msg_id;
    m_nAroundRequest = request_id;
}

}  // namespace UiLib::RichUI

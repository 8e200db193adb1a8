#include "talkpane/richtext/message_placement.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <vector>
#include <uilib/language.h>

#include "interface/log_interface.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/rich_text_ui.h"
#include "talkpane/util.h"

namespace UiLib::RichUI {

namespace {

constexpr uint64_t kSeparatorGap = 60;
constexpr int kWalkedRows = 64;

CMsgInfoBase* message_of(CControlUI* row) {
    return dynamic_cast<CMsgInfoBase*>(row);
}

int type_of(CControlUI* row) {
    const auto* item = dynamic_cast<IRichItem*>(row);
    return item ? item->GetItemType() : -1;
}

uint64_t distance(uint64_t a, uint64_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

int FindMsgIndex(CContainerUI& rows, const std::wstring& msg_id) {
    if (auto* view = dynamic_cast<CRichTextUI*>(&rows)) return view->FindMsgRowIndex(msg_id, false);
    for (int i = 0; i < rows.GetCount(); ++i)
        if (const CMsgInfoBase* message = message_of(rows.GetItemAt(i));
            message && message->m_sMsgId == msg_id)
            return i;
    return -1;
}

CControlUI* FindMsgRow(CContainerUI& rows, const std::wstring& msg_id) {
    if (auto* view = dynamic_cast<CRichTextUI*>(&rows)) return view->FindMsgRow(msg_id);
    return rows.GetItemAt(FindMsgIndex(rows, msg_id));
}

IRichItem* FindMsgItem(CContainerUI& rows, const std::wstring& msg_id) {
    return dynamic_cast<IRichItem*>(FindMsgRow(rows, msg_id));
}

CControlUI* FindItemByUserData(CContainerUI& rows, LPCTSTR data) {
    if (!data) return nullptr;
    if (auto* view = dynamic_cast<CRichTextUI*>(&rows)) return view->FindNamedRow(data);
    for (int i = 0; i < rows.GetCount(); ++i)
        if (rows.GetItemAt(i)->GetUserData() == data) return rows.GetItemAt(i);
    return nullptr;
}

void RemoveMsgItem(CRichTextUI& rows, const std::wstring& msg_id) {
    int index = FindMsgIndex(rows, msg_id);
    if (index < 0) return;
    if (index > 0 && type_of(rows.GetItemAt(index - 1)) == item_type_time) rows.RemoveAt(--index);
    rows.RemoveAt(index);
}

int GetInsertIndex(CContainerUI& rows, uint64_t time, bool own, bool history, bool is_sync, bool second) {
    const int count = rows.GetCount();
    if (own && !history && !is_sync && !second) return count;
    // The view keeps its rows' records: no cast per row read.
    auto* view = dynamic_cast<CRichTextUI*>(&rows);
    const auto message_at = [&](int i) -> const CMsgInfoBase* {
        return view ? view->MessageAt(i) : message_of(rows.GetItemAt(i));
    };
    // Rows stand in time order, but for own messages sent here, which go to the end: the last
    // rows are walked, the rest searched by halves.
    const int walked = std::max(0, count - kWalkedRows);
    for (int i = count - 1; i >= walked; --i)
        if (const CMsgInfoBase* message = message_at(i);
            message && static_cast<uint64_t>(message->m_nMsgTime) < time)
            return i + 1;
    int earlier = -1;
    int low = 0;
    int high = walked;
    while (low < high) {
        int at = low + (high - low) / 2;
        const CMsgInfoBase* message = nullptr;
        while (at >= low && !(message = message_at(at))) --at;
        if (!message) {
            low = low + (high - low) / 2 + 1;
        } else if (static_cast<uint64_t>(message->m_nMsgTime) < time) {
            earlier = at;
            low = at + 1;
        } else {
            high = at;
        }
    }
    if (earlier >= 0) return earlier + 1;
    int first = 0;
    while (first < count) {
        const int type = type_of(rows.GetItemAt(first));
        if (type != item_type_other && type != item_type_check_more && type != item_type_no_more) break;
        ++first;
    }
    return first;
}

namespace {

// The time (seconds) of the separator standing above the row at `index`, 0 when none does: the
// row above when it is one, else the latest separator not later than the nearest message above,
// from the view's separators by time (rows stand in time order, so that one is above the row).
// Only rows without a message that are no separator (the marker rows on top) are passed over;
// the list is never walked.
uint64_t SeparatorAbove(CRichTextUI& rows, int index) {
    for (int i = std::min(index, rows.GetCount()) - 1; i >= 0; --i) {
        if (const CMsgInfoBase* message = rows.MessageAt(i))
            return rows.SeparatorTimeUpTo(
                qel::talkpane::normalize_message_time(static_cast<uint64_t>(message->m_nMsgTime)));
        if (const auto* separator = dynamic_cast<CTimeItem*>(rows.GetItemAt(i)))
            return qel::talkpane::normalize_message_time(separator->m_nTime);
    }
    return 0;
}

// The separator a message added now gets, or none (not yet a row of the view).
CTimeItem* MakeMsgTimeText(CRichTextUI& rows, const separator_settings& settings, const std::wstring& msg_id,
                           uint64_t time, bool force) {
    if (!qel::talkpane::services().im) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"void CBubbleChatCtl::AddMsgTimeText() imOp is null!");
        return nullptr;
    }
    bool due = true;
    if (!force) {
        // Both sides in seconds before they are compared: a message may come in finer units.
        time = qel::talkpane::normalize_message_time(time);
        // The last separator in the list not later than the message: the latest by time, rows
        // standing in time order, from the view's separators by time.
        due = distance(time, rows.SeparatorTimeUpTo(time)) > kSeparatorGap;
    }
    if (!settings.every_message && !due) return nullptr;
    auto* separator = new CTimeItem;
    separator->SetTimeText(SeparatorText(time));
    separator->SetFont(settings.font);
    separator->SetFixedHeight(20);
    separator->SetFixedWidth(100);
    separator->m_nTime = time;
    separator->m_sMsgId = msg_id;
    separator->SetBorderColor(0xff00ffff);
    separator->SetBorderSize(0);
    separator->SetPadding(RECT{0, 0, 0, 13});
    // Only the search view shows the link to the messages around (on hover); the other views
    // make none.
    const bool links = settings.view_mode == 2;
    const CDuiString around =
        links ? CLanguageUI::GetString(L"frame_chat", L"chat_content_checkaroundmsg") : CDuiString();
    if (!around.IsEmpty()) {
        auto* link = new CRichButton;
        link->SetText(around);
        link->SetTextColor(0xff3a95de);
        link->SetHotTextColor(0xff0273f1);
        link->SetFont(settings.font);
        link->SetUserData(L"check_aroundmsg");
        // The history panel answers the link's click by the message its name gives.
        link->SetName(msg_id.c_str());
        separator->AddLink(link);
    }
    separator->EnableLinks(links);
    return separator;
}

// The rows below a row placed among later ones get the separators the live view draws for
// messages coming in time order: one where a message is more than a minute after the separator
// above it, none elsewhere. Up to the first separator that stays: below it nothing changed.
void SettleSeparatorsBelow(CRichTextUI& rows, const separator_settings& settings, int placed) {
    uint64_t above = SeparatorAbove(rows, placed);
    for (int i = placed + 1; i < rows.GetCount();) {
        CControlUI* row = rows.GetItemAt(i);
        if (const auto* separator = dynamic_cast<CTimeItem*>(row)) {
            if (distance(qel::talkpane::normalize_message_time(separator->m_nTime), above) > kSeparatorGap)
                return;
            rows.RemoveAt(i);
            continue;
        }
        if (const CMsgInfoBase* message = rows.MessageAt(i)) {
            const uint64_t time =
                qel::talkpane::normalize_message_time(static_cast<uint64_t>(message->m_nMsgTime));
            if (distance(time, above) > kSeparatorGap) {
                CTimeItem* separator = MakeMsgTimeText(rows, settings, message->m_sMsgId, time, true);
                if (!separator || !rows.AddRowsAt({separator}, i)) {
                    delete separator;
                    return;
                }
                above = time;
                ++i;
            }
        }
        ++i;
    }
}

}  // namespace

bool AddMsgRowAt(CRichTextUI& rows, CControlUI* row, const separator_settings& settings,
                 const std::wstring& msg_id, uint64_t time, bool history, int index) {
    CTimeItem* separator = MakeMsgTimeText(rows, settings, msg_id, time, false);
    std::vector<CControlUI*> run;
    if (separator) run.push_back(separator);
    run.push_back(row);
    if (!rows.AddRowsAt(run, index)) {
        delete separator;
        return false;
    }
    if (history && !settings.every_message)
        SettleSeparatorsBelow(rows, settings, index + (separator ? 1 : 0));
    return true;
}

std::wstring SeparatorText(uint64_t time) {
    // One conversion to local time for both parts (each is a parse of the zone's rules).
    const auto at = static_cast<time_t>(qel::talkpane::normalize_message_time(time));
    std::tm parts{};
    if (!localtime_r(&at, &parts)) return L" ";
    wchar_t clock[16] = {};
    std::wcsftime(clock, 16, L"%H:%M", &parts);
    return qel::talkpane::GetDateText(parts) + L" " + clock;
}

bool RelabelSeparators(CContainerUI& rows) {
    bool changed = false;
    for (int i = 0; i < rows.GetCount(); ++i) {
        auto* separator = dynamic_cast<CTimeItem*>(rows.GetItemAt(i));
        if (!separator) continue;
        const std::wstring text = SeparatorText(separator->m_nTime);
        if (text == separator->GetTimeText()) continue;
        separator->SetTimeText(text);
        changed = true;
    }
    return changed;
}

std::wstring FormatTime(const wchar_t* format, uint64_t time) {
    const auto at = static_cast<time_t>(qel::talkpane::normalize_message_time(time));
    std::tm parts{};
    if (!localtime_r(&at, &parts)) return {};
    wchar_t text[255] = {};
    return std::wcsftime(text, 255, format ? format : L"%F %T", &parts) ? std::wstring(text) : std::wstring();
}

}  // namespace UiLib::RichUI

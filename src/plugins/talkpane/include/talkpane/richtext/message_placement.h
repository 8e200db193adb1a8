#pragma once

#include <cstdint>
#include <string>
#include <uilib/container.h>

#include "talkpane/richtext/rich_item.h"

// Where a message's row goes in the conversation: look-ups by message id and user data, the
// insert position by time, the time separators above messages, and removal with the separator.
namespace UiLib::RichUI {

class CRichTextUI;

// Index of the first row whose message record has `msg_id` (exact text), -1 when none; the
// conversation view answers from its index of rows by message id.
int FindMsgIndex(CContainerUI& rows, const std::wstring& msg_id);
CControlUI* FindMsgRow(CContainerUI& rows, const std::wstring& msg_id);
IRichItem* FindMsgItem(CContainerUI& rows, const std::wstring& msg_id);
// The first row whose user data is `data`; a null text finds nothing. The conversation view
// answers from the rows that had user data when they were added.
CControlUI* FindItemByUserData(CContainerUI& rows, LPCTSTR data);
// Removes the message's row and the time separator right above it.
void RemoveMsgItem(CRichTextUI& rows, const std::wstring& msg_id);

// The index a new message row takes: an own message sent here at the end, any other after the
// last row of an earlier time, else after the leading spacer, check-more and no-more rows.
int GetInsertIndex(CContainerUI& rows, uint64_t time, bool own, bool history, bool is_sync, bool second);

// The row already shown for `msg_id`, or a new `Item` the caller places; `found` tells which. A
// row of another kind shown for the id answers found with no row.
template <class Item>
Item* FindOrCreate(CContainerUI& rows, const std::wstring& msg_id, bool& found) {
    CControlUI* row = FindMsgRow(rows, msg_id);
    found = row != nullptr;
    if (found) return dynamic_cast<Item*>(row);
    return new Item;
}

// What a time separator takes from its view.
struct separator_settings {
    // Record views put one above every message.
    bool every_message = false;
    int view_mode = 0;
    // The view's 12-point chat font.
    int font = -1;
};

// Puts a message's row at `index`, with a time separator above it when the message is more than
// 60 s after the last separator not later than it (always in a record view): both in one move of
// the rows after them. That separator, and the one above a row, come from the view's separators
// by time and the row above, never from a walk over the rows. A row of `history` (a page placed above or among later rows) also leaves
// the separators below it as the live view draws them for messages coming in time order, so a
// page read newest first shows one separator a minute too. False when the row could not go in
// (the caller keeps it).
bool AddMsgRowAt(CRichTextUI& rows, CControlUI* row, const separator_settings& settings,
                 const std::wstring& msg_id, uint64_t time, bool history, int index);

// A separator's text: the day-relative date and "%H:%M" of the time.
std::wstring SeparatorText(uint64_t time);
// Gives every separator the text of its time again (after the date changed); true when any
// text changed.
bool RelabelSeparators(CContainerUI& rows);

// The local time of a message time (seconds or finer) by a strftime format ("%F %T" for none).
std::wstring FormatTime(const wchar_t* format, uint64_t time);

}  // namespace UiLib::RichUI

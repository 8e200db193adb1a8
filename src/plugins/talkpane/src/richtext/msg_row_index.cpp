#include "talkpane/richtext/msg_row_index.h"

#include <algorithm>

#include "talkpane/richtext/rich_item.h"

namespace UiLib::RichUI {

void MsgRowIndex::drop(CControlUI* row, const std::wstring& id) {
    const auto [first, last] = m_byId.equal_range(id);
    for (auto entry = first; entry != last; ++entry)
        if (entry->second == row) {
            m_byId.erase(entry);
            return;
        }
    // Its id changed and was not looked up since: the one search of every entry.
    for (auto entry = m_byId.begin(); entry != m_byId.end(); ++entry)
        if (entry->second == row) {
            m_byId.erase(entry);
            return;
        }
}

void MsgRowIndex::removed(CControlUI* row, const CMsgInfoBase* message) {
    const auto waiting = std::find_if(m_pending.begin(), m_pending.end(),
                                      [row](const pending_row& pending) { return pending.row == row; });
    if (waiting != m_pending.end()) {
        m_pending.erase(waiting);
        return;
    }
    if (message) drop(row, message->m_sMsgId);
}

void MsgRowIndex::clear() {
    m_byId.clear();
    m_pending.clear();
}

void MsgRowIndex::take_pending() {
    std::vector<pending_row> waiting;
    for (const pending_row& pending : m_pending) {
        if (pending.message->m_sMsgId.empty())
            waiting.push_back(pending);
        else
            m_byId.emplace(pending.message->m_sMsgId, pending.row);
    }
    m_pending.swap(waiting);
}

const std::vector<CControlUI*>& MsgRowIndex::rows_of(const std::wstring& msg_id) {
    take_pending();
    m_found.clear();
    // A row given another id since it was taken in moves to that id.
    std::vector<std::pair<CControlUI*, const CMsgInfoBase*>> moved;
    const auto [first, last] = m_byId.equal_range(msg_id);
    for (auto entry = first; entry != last;) {
        const auto* message = dynamic_cast<const CMsgInfoBase*>(entry->second);
        if (message->m_sMsgId == msg_id) {
            m_found.push_back(entry->second);
            ++entry;
        } else {
            moved.emplace_back(entry->second, message);
            entry = m_byId.erase(entry);
        }
    }
    for (const auto& [row, message] : moved) {
        if (message->m_sMsgId.empty())
            m_pending.push_back({row, message});
        else
            m_byId.emplace(message->m_sMsgId, row);
    }
    return m_found;
}

}  // namespace UiLib::RichUI

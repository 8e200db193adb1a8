#include "talkpane/richtext/msg_row_index.h"

#include "talkpane/richtext/rich_item.h"

namespace UiLib::RichUI {

void MsgRowIndex::removed(CControlUI* row, const CMsgInfoBase* message) {
    if (!message) return;
    if (m_pending.erase(row) > 0) return;
    const auto taken = m_takenUnder.find(row);
    if (taken == m_takenUnder.end()) return;
    const auto [first, last] = m_byId.equal_range(*taken->second);
    for (auto entry = first; entry != last; ++entry)
        if (entry->second == row) {
            m_byId.erase(entry);
            break;
        }
    m_takenUnder.erase(taken);
}

void MsgRowIndex::take_in(CControlUI* row, const CMsgInfoBase* message) {
    if (message->m_sMsgId.empty()) {
        m_pending.emplace(row, message);
        return;
    }
    m_takenUnder[row] = &m_byId.emplace(message->m_sMsgId, row)->first;
}

void MsgRowIndex::clear() {
    m_byId.clear();
    m_takenUnder.clear();
    m_pending.clear();
}

void MsgRowIndex::take_pending() {
    for (auto pending = m_pending.begin(); pending != m_pending.end();) {
        if (pending->second->m_sMsgId.empty()) {
            ++pending;
            continue;
        }
        m_takenUnder[pending->first] = &m_byId.emplace(pending->second->m_sMsgId, pending->first)->first;
        pending = m_pending.erase(pending);
    }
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
            m_takenUnder.erase(entry->second);
            entry = m_byId.erase(entry);
        }
    }
    for (const auto& [row, message] : moved) take_in(row, message);
    return m_found;
}

}  // namespace UiLib::RichUI

#include "talkpane/richtext/msg_row_index.h"

#include <algorithm>

#include "talkpane/richtext/rich_item.h"

namespace UiLib::RichUI {

void MsgRowIndex::take(CControlUI* row, const std::wstring& msg_id) {
    auto& [id, rows] = *m_byId.try_emplace(msg_id).first;
    rows.push_back(row);
    m_idOf[row] = &id;
}

void MsgRowIndex::drop(CControlUI* row) {
    const auto id = m_idOf.find(row);
    if (id == m_idOf.end()) return;
    const auto bucket = m_byId.find(*id->second);
    if (bucket != m_byId.end()) {
        std::erase(bucket->second, row);
        if (bucket->second.empty()) m_byId.erase(bucket);
    }
    m_idOf.erase(id);
}

void MsgRowIndex::removed(CControlUI* row) {
    std::erase_if(m_pending, [row](const pending_row& pending) { return pending.row == row; });
    drop(row);
}

void MsgRowIndex::clear() {
    m_byId.clear();
    m_idOf.clear();
    m_pending.clear();
}

void MsgRowIndex::take_pending() {
    std::vector<pending_row> waiting;
    for (const pending_row& pending : m_pending) {
        if (pending.message->m_sMsgId.empty())
            waiting.push_back(pending);
        else
            take(pending.row, pending.message->m_sMsgId);
    }
    m_pending.swap(waiting);
}

const std::vector<CControlUI*>& MsgRowIndex::rows_of(const std::wstring& msg_id) {
    take_pending();
    const auto bucket = m_byId.find(msg_id);
    if (bucket == m_byId.end()) return m_none;
    // A row given another id since it was taken in moves to that id.
    std::vector<CControlUI*> moved;
    for (CControlUI* row : bucket->second)
        if (dynamic_cast<const CMsgInfoBase*>(row)->m_sMsgId != msg_id) moved.push_back(row);
    if (moved.empty()) return bucket->second;
    for (CControlUI* row : moved) {
        drop(row);
        const std::wstring& now = dynamic_cast<const CMsgInfoBase*>(row)->m_sMsgId;
        if (now.empty())
            m_pending.push_back({row, dynamic_cast<const CMsgInfoBase*>(row)});
        else
            take(row, now);
    }
    const auto kept = m_byId.find(msg_id);
    return kept == m_byId.end() ? m_none : kept->second;
}

}  // namespace UiLib::RichUI

#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace UiLib {
class CControlUI;
namespace RichUI {
class CMsgInfoBase;
}
}

// The view's rows by message id. A row is taken in at the first look-up after its message id was
// set (rows are added before their content is), and leaves the index with its removal; a row
// whose id changed is found under its new id once the old one is looked up.
namespace UiLib::RichUI {

class MsgRowIndex {
public:
    // `message` is the row's message record (null: the row shows none and is never found).
    void added(CControlUI* row, const CMsgInfoBase* message) {
        if (message) m_pending.push_back({row, message});
    }
    void removed(CControlUI* row, const CMsgInfoBase* message);
    void clear();
    // The rows showing `msg_id`, in no particular order; empty when none does. The list is the
    // index's own, good until its next call.
    const std::vector<CControlUI*>& rows_of(const std::wstring& msg_id);

private:
    void take_pending();
    // Takes the row out; `id` is where it is looked for first (its id now, nearly always the
    // one it was taken in under).
    void drop(CControlUI* row, const std::wstring& id);

    // An id shown by several rows (a message and its receipt line) has an entry for each: most
    // ids have one row, which costs the entry alone.
    std::unordered_multimap<std::wstring, CControlUI*> m_byId;
    std::vector<CControlUI*> m_found;
    struct pending_row {
        CControlUI* row;
        const CMsgInfoBase* message;
    };
    std::vector<pending_row> m_pending;
};

}  // namespace UiLib::RichUI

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
    void removed(CControlUI* row);
    void clear();
    // The rows showing `msg_id`, in no particular order; empty when none does.
    const std::vector<CControlUI*>& rows_of(const std::wstring& msg_id);

private:
    void take_pending();
    void take(CControlUI* row, const std::wstring& msg_id);
    void drop(CControlUI* row);

    std::unordered_map<std::wstring, std::vector<CControlUI*>> m_byId;
    // The key of `m_byId` each row is under (an element's key stays where it is while it is
    // held, and it is held while a row is under it).
    std::unordered_map<CControlUI*, const std::wstring*> m_idOf;
    struct pending_row {
        CControlUI* row;
        const CMsgInfoBase* message;
    };
    std::vector<pending_row> m_pending;
    std::vector<CControlUI*> m_none;
};

}  // namespace UiLib::RichUI

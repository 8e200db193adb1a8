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
        if (message) m_pending.emplace(row, message);
    }
    void removed(CControlUI* row, const CMsgInfoBase* message);
    void clear();
    // The rows showing `msg_id`, in no particular order; empty when none does. The list is the
    // index's own, good until its next call.
    const std::vector<CControlUI*>& rows_of(const std::wstring& msg_id);

private:
    void take_pending();
    // Files the row under its message's id now (waiting while it has none).
    void take_in(CControlUI* row, const CMsgInfoBase* message);

    // An id shown by several rows (a message and its receipt line) has an entry for each: most
    // ids have one row, which costs the entry alone.
    std::unordered_multimap<std::wstring, CControlUI*> m_byId;
    // The id each row of `m_byId` is filed under (the entry's own key, which stays in place until
    // the entry goes): a row whose id changed since leaves from there, no entry searched.
    std::unordered_map<CControlUI*, const std::wstring*> m_takenUnder;
    std::vector<CControlUI*> m_found;
    // Rows not yet filed (their ids are set after they are added, or are empty).
    std::unordered_map<CControlUI*, const CMsgInfoBase*> m_pending;
};

}  // namespace UiLib::RichUI

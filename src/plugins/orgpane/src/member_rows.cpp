/*
 * Indexes member rows by user id, where one user may have several rows, and tells each row which
 * index it has joined. The index does not own the rows.
 */
#include "orgpane/member_rows.h"

#include "orgpane/node_user.h"

namespace qel::orgpane {

member_rows::~member_rows() {
    // The tree's rows are destroyed after their tree's index: none may reach it then.
    for (auto& [user, row] : rows_) row->leave_index();
}

void member_rows::add(CNodeUserItemUI* row) {
    if (!row) return;
    rows_.emplace(row->user_id(), row);
    row->join_index(this);
}

void member_rows::remove(CNodeUserItemUI* row) {
    if (!row) return;
    auto [first, last] = rows_.equal_range(row->user_id());
    for (auto it = first; it != last; ++it) {
        // Rows of the same user share a key, so the pointer decides which entry goes. The loop
        // must stop after the erase, which invalidates the iterator.
        if (it->second != row) continue;
        rows_.erase(it);
        break;
    }
    row->leave_index();
}

// visit must not remove rows from this index, as erasing the current entry would break the loop.
void member_rows::for_user(uint32_t user_id, const std::function<void(CNodeUserItemUI&)>& visit) const {
    auto [first, last] = rows_.equal_range(user_id);
    for (auto it = first; it != last; ++it) visit(*it->second);
}

void member_rows::for_all(const std::function<void(CNodeUserItemUI&)>& visit) const {
    for (const auto& [user, row] : rows_) visit(*row);
}

}  // namespace qel::orgpane

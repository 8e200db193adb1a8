#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace qel::orgpane {

class CNodeUserItemUI;

// The member rows built in one tree, by user id: presence, picture and user-information changes
// reach a user's rows here, so their cost follows the rows shown, not the directory's size. A row
// is entered when it is placed and leaves when it is destroyed. UI thread only.
class member_rows {
public:
    member_rows() = default;
    ~member_rows();
    member_rows(const member_rows&) = delete;
    member_rows& operator=(const member_rows&) = delete;

    void add(CNodeUserItemUI* row);
    void remove(CNodeUserItemUI* row);
    // Every row of `user_id` (a user may be in several departments). A visit neither adds nor
    // removes rows.
    void for_user(uint32_t user_id, const std::function<void(CNodeUserItemUI&)>& visit) const;
    void for_all(const std::function<void(CNodeUserItemUI&)>& visit) const;
    size_t size() const { return rows_.size(); }

private:
    std::unordered_multimap<uint32_t, CNodeUserItemUI*> rows_;
};

}  // namespace qel::orgpane

#pragma once

#include <cstdint>
#include <vector>

#include "popkit/choose_tree_controls.h"
#include "popkit/department_copies.h"

namespace qel::popkit {

// Stands in a department for a run of its members whose rows are not made yet: as tall as their
// rows would be, showing nothing. Its tree makes the rows in its place once it lies in the tree's
// view or is selected, so a department of thousands costs the rows seen, not one per member. Its
// check box (never shown) holds the run's state for the department's own: ticked when every row
// of the run would be, partial when some would.
class choose_member_fold : public CTreeNodeExUI {
public:
    // Members of enterprise `ent_id`, their names not read yet.
    choose_member_fold(uint32_t ent_id, std::vector<member_copy> members, int rows_per_member);

    uint32_t ent_id() const { return ent_id_; }
    const std::vector<member_copy>& members() const { return members_; }
    bool holds(uint32_t user) const;
    void SetPos(UiLib::RECT rc) override;
    void Shift(int dx, int dy) override;

private:
    // Tells the tree when the rectangle lies in the tree's view.
    void note_placed();

    uint32_t ent_id_;
    std::vector<member_copy> members_;
    // The members' ids in order, for `holds`.
    std::vector<uint32_t> sorted_;
};

}  // namespace qel::popkit

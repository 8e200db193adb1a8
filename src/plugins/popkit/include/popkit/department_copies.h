#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The picker's departments as copies of the directory, read under its lock: the rows are built
// from the copies after the lock is given back, since building a row runs the toolkit (layout,
// notifications, the row's own reads of the directory).
namespace qel::popkit {

struct department_copy {
    std::wstring id;
    std::wstring name;
    int32_t orders = 0;
    int member_count = 0;
    // The user ids of its direct members, in the directory's order: its row's partial marks
    // while not loaded come from them, read with the department rather than looked up again.
    std::vector<uint32_t> member_ids;
};

struct member_copy {
    uint32_t user = 0;
    // Empty until read (name_members).
    std::wstring name;
};

// A department's direct child departments and members, in the directory's order.
struct department_contents {
    std::vector<department_copy> departments;
    std::vector<member_copy> members;
};

// The department `depart_id` of the enterprise, and the enterprise's full name; nothing when the
// directory holds neither.
struct department_in_enterprise {
    std::wstring enterprise_name;
    department_copy department;
};
std::optional<department_in_enterprise> copy_department(uint32_t ent_id, const std::wstring& depart_id);
// What lies directly below `depart_id` ("0": the enterprise's top); empty when unknown. The
// members come without their names: a department of thousands shows a few.
department_contents copy_contents(uint32_t ent_id, const std::wstring& depart_id);
// The members' names as the directory has them now; a member it no longer holds is left out.
void name_members(uint32_t ent_id, std::vector<member_copy>& members);

}  // namespace qel::popkit

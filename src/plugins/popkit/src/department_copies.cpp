/*
 * Copies department and member data out of the shared directory into plain values, so callers can
 * keep and sort them after the lock is released. Each reader runs through with_enterprise, which
 * holds the lock only around its callback. Contents come with member ids alone; name_members fills
 * in the names in a second pass when a caller needs them.
 */
#include "popkit/department_copies.h"

#include "interface/directory_interface.h"
#include "interface/interface_base.h"
#include "interface/istr.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

department_copy copy_of(glb::ienterprise_info& ent, glb::idepart_info& depart) {
    department_copy copy;
    // The directory may hand out null for the id or the name; both become empty text here.
    copy.id = depart.get_depart_id() ? depart.get_depart_id() : L"";
    copy.name = depart.get_name() ? depart.get_name() : L"";
    copy.orders = depart.get_orders();
    copy.member_count = ent.get_member_count_in_depart(copy.id.c_str(), false);
    if (depart.member_ids) copy.member_ids = *depart.member_ids->data();
    return copy;
}

// Runs `read` on the enterprise inside the directory's lock, when both are there.
template <class Read>
void with_enterprise(uint32_t ent_id, Read read) {
    glb::ienterprise_mgr* directory = directory_manager();
    if (!directory) return;
    directory->lock();
    kx::interface_lock hold(directory);
    // With no directory or no such enterprise the callback isn't run, so a caller's result stays
    // as it began.
    if (glb::ienterprise_info* ent = directory->get_ent(ent_id, false)) read(*ent);
}

}  // namespace

std::optional<department_in_enterprise> copy_department(uint32_t ent_id, const std::wstring& depart_id) {
    std::optional<department_in_enterprise> found;
    with_enterprise(ent_id, [&](glb::ienterprise_info& ent) {
        if (glb::idepart_info* depart = ent.get_dep_info(depart_id.c_str(), false))
            found = department_in_enterprise{kx::istr_text(ent.get_full_name()), copy_of(ent, *depart)};
    });
    return found;
}

department_contents copy_contents(uint32_t ent_id, const std::wstring& depart_id) {
    department_contents contents;
    with_enterprise(ent_id, [&](glb::ienterprise_info& ent) {
        glb::idepart_info* depart = ent.get_dep_info(depart_id.c_str(), false);
        if (!depart) return;
        // A child id without a department record is skipped, so the list can be shorter than
        // child_ids.
        if (depart->child_ids)
            for (const std::wstring& child_id : *depart->child_ids->data())
                if (glb::idepart_info* child = ent.get_dep_info(child_id.c_str(), false))
                    contents.departments.push_back(copy_of(ent, *child));
        if (depart->member_ids) {
            contents.members.reserve(depart->member_ids->data()->size());
            for (uint32_t member : *depart->member_ids->data()) contents.members.push_back({member, {}});
        }
    });
    return contents;
}

void name_members(uint32_t ent_id, std::vector<member_copy>& members) {
    // Tells an enterprise that was read from one that wasn't there: in the first case only members
    // without an employee record are dropped, in the second the whole list is.
    bool read = false;
    with_enterprise(ent_id, [&](glb::ienterprise_info& ent) {
        read = true;
        std::erase_if(members, [&ent](member_copy& member) {
            glb::iemployee_info* employee = ent.get_employee(member.user, false);
            if (employee) member.name = kx::istr_text(employee->get_real_name());
            return !employee;
        });
    });
    if (!read) members.clear();
}

}  // namespace qel::popkit

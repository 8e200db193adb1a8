#include "svcbridge/enterprise_mappings.h"

namespace qel::pub {

void ApplyEnterInfo(glb::ienterprise_info& enterprise, const parlo::types::EnterInfo& info) {
    enterprise.set_ready_flag(1);
    enterprise.set_ent_id(static_cast<std::int32_t>(info.enterId));
    enterprise.set_sid(info.sid.c_str());
    enterprise.set_full_name(info.enterName.c_str());
    enterprise.set_short_name(info.shortName.c_str());
    enterprise.set_user_create_number(static_cast<std::int32_t>(info.userNumber));
    enterprise.set_telno(info.telephone.c_str());
    enterprise.set_faxno(info.fax.c_str());
    enterprise.set_address(info.address.c_str());
    enterprise.set_postcode(info.postcode.c_str());
    enterprise.set_website(info.website.c_str());
    enterprise.set_industry_id(static_cast<std::int32_t>(info.industryId));
    enterprise.set_synopsis(info.synopsis.c_str());
    enterprise.set_open_invitation(static_cast<std::int32_t>(info.openInvitation));
    enterprise.set_open_information(static_cast<std::int32_t>(info.openInformation));
    enterprise.set_state(static_cast<std::int32_t>(info.state));
    enterprise.set_extend(info.extend.c_str());
    enterprise.set_join_time(static_cast<std::int32_t>(info.joinTime));
}

glb::idepart_info* AddDepartment(glb::ienterprise_info& enterprise, glb::idepart_info* parent,
                                 const std::wstring& deptId, std::int32_t enterId,
                                 const parlo::types::DepartmentInfo& record) {
    glb::idepart_info* department = enterprise.add_dep(deptId.c_str(), parent, nullptr);
    if (!department) return nullptr;
    department->set_ent_id(enterId);
    department->set_name(record.deptName.c_str());
    department->set_orders(static_cast<std::int32_t>(record.sortNo));
    department->set_synopsis(record.synopsis.c_str());
    return department;
}

glb::iemployee_info* AddMembership(glb::ienterprise_info& enterprise, glb::idepart_info* department,
                                   const parlo::types::DeptMemberInfo& member) {
    return enterprise.add_emp(member.userNumber, department, static_cast<std::int32_t>(member.sortNo),
                              static_cast<std::int32_t>(member.identity), member.position.c_str(), nullptr);
}

glb::iemployee_info* CardHolder(glb::ienterprise_info& enterprise, std::uint32_t userNumber) {
    return enterprise.add_emp(userNumber, nullptr, 0, 0, L"", nullptr);
}

void ApplyMemberCard(glb::iemployee_info& employee, const parlo::types::EnterUserInfo& card) {
    employee.set_real_name(card.realName.c_str());
    employee.set_staffid(card.staffid.c_str());
    employee.set_identity(static_cast<std::int32_t>(card.identity));
    employee.set_mobile(card.mobile.c_str());
    employee.set_tel_office(card.officePhone.c_str());
    employee.set_tel_fix(card.officePhoneExt.c_str());
    employee.set_faxno(card.fax.c_str());
    employee.set_email(card.email.c_str());
    employee.set_extra_value(static_cast<std::int32_t>(card.state));
}

}  // namespace qel::pub

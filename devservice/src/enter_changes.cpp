// The enterprise service's directory changes: each changes the stored rows as the service would
// and answers 200 "ok"; each change is announced to the members' clients.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "enter_handler.h"
#include "peers/loopback/enter_change_notices.h"
#include "store_answers.h"

namespace loopback {

namespace {

// An optional field of a record as it travelled: "name=value" when marked as set, else nothing.
std::string optional(bool isSet, const char* name, const std::string& value) {
    return isSet ? argument(name, value) : std::string();
}

// The cast lets integers, flags and enum values share one path to text: a set flag that is true
// gives "name=1". The inner call passes a std::string, for which overload resolution prefers the
// plain function above to this template, so the template does not call itself.
template <class Number>
std::string optional(bool isSet, const char* name, Number value) {
    return optional(isSet, name, std::to_string(static_cast<std::int64_t>(value)));
}

// The fields that travelled, joined by ",".
std::string set_fields(std::initializer_list<std::string> parts) {
    // Unset fields arrive as empty strings and are skipped, so they leave no stray commas:
    // "enterId=7", "" and "fax=1" give "enterId=7,fax=1".
    std::string joined;
    for (const auto& part : parts)
        if (!part.empty()) joined += (joined.empty() ? "" : ",") + part;
    return joined;
}

}  // namespace

// The new department gets the id "d<n>", n one more than the enterprise's departments.
void EnterHandler::addDepartment(enter_rpc::AddDepartmentResult& reply, int32_t enterId,
                                 const std::string& parentDeptId, const std::string& deptName, int32_t sortNo,
                                 const std::string& synopsis) {
    // When admit returns false the handler stops before touching a row, so nothing is announced
    // and the reply stays as admit left it. The other handlers here that change rows begin the
    // same way.
    if (!admit(*store_, reply, "addDepartment",
               arguments({argument("enterId", enterId), argument("parentDeptId", parentDeptId),
                          argument("deptName", deptName), argument("sortNo", sortNo),
                          argument("synopsis", synopsis)})))
        return;
    enter_rpc::DepartmentInfo department;
    department.deptId = "d" + std::to_string(departments_of(*store_, enterId).size() + 1);
    // The __set_ calls also mark the fields as present. department_created looks at those marks,
    // and with a plain assignment it would send parent "0" and sort number 0 in place of the real
    // values.
    department.__set_parentId(parentDeptId);
    department.__set_deptName(deptName);
    department.__set_sortNo(sortNo);
    department.__set_synopsis(synopsis);
    // Stored before it is announced, so the department is in the directory by the time members
    // hear of it. store_department adds the enterprise id to its own copy, not to this record; the
    // notice does not need it there.
    store_department(*store_, enterId, department);
    reply.__set_deptId(department.deptId);
    switches_->announce(department_created(enterId, department));
}

void EnterHandler::addUserToDept(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                                 const std::vector<int32_t>& userNumbers) {
    std::string users;
    // The numbers are joined by ";" to form one argument, distinct from the "," that separates
    // fields in set_fields: users 3 and 5 become "3;5".
    for (const auto user : userNumbers) users += (users.empty() ? "" : ";") + std::to_string(user);
    if (!admit(*store_, reply, "addUserToDept",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("userNumbers", users)})))
        return;
    std::vector<enter_rpc::DeptMemberInfo> added;
    for (const auto user : userNumbers) {
        enter_rpc::DeptMemberInfo membership;
        membership.enterId = enterId;
        membership.deptId = deptId;
        // Has to be marked as set: members_of passes over a membership whose user number is unset,
        // and members_added would send the number as 0.
        membership.__set_userNumber(user);
        // The row is stored before the announcement because push_change picks its recipients from
        // the store. A user who had neither a card nor a membership until now is thereby among
        // those who get the notice.
        store_membership(*store_, membership);
        added.push_back(membership);
    }
    // One announcement covers the whole list, so adding three users raises the enterprise version
    // by one, not by three.
    switches_->announce(members_added(enterId, added));
}

void EnterHandler::editDepartment(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                                  const std::string& deptName, int32_t sortNo, const std::string& synopsis) {
    if (!admit(*store_, reply, "editDepartment",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("deptName", deptName), argument("sortNo", sortNo),
                          argument("synopsis", synopsis)})))
        return;
    // Editing starts from the stored record, so fields the call does not name, such as the parent,
    // keep their values. If the department is not stored, nothing is written or announced.
    if (auto department = find_department(*store_, enterId, deptId)) {
        department->__set_deptName(deptName);
        department->__set_sortNo(sortNo);
        department->__set_synopsis(synopsis);
        store_department(*store_, enterId, *department);
        switches_->announce(department_modified(enterId, *department));
    }
}

// Touches two separate rows: the position belongs to the membership in this department, the name
// to the user's card in the enterprise. Either part can apply without the other. When both do, two
// notices go out and the version rises twice, for example from 4 to 5 and then to 6.
void EnterHandler::editDeptUserInfo(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                                    const std::string& username, const std::string& position,
                                    int32_t reqUserNumber) {
    if (!admit(*store_, reply, "editDeptUserInfo",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("username", username), argument("position", position),
                          argument("reqUserNumber", reqUserNumber)})))
        return;
    if (auto membership = find_membership(*store_, enterId, deptId, reqUserNumber)) {
        membership->__set_position(position);
        store_membership(*store_, *membership);
        switches_->announce(membership_modified(enterId, deptId, reqUserNumber, position));
    }
    // The loop runs over a returned list and edits a copy of the card, so replacing the stored row
    // inside the loop does not disturb the iteration.
    for (auto card : member_cards_of(*store_, enterId))
        if (card.userNumber == reqUserNumber) {
            card.__set_realName(username);
            store_member_card(*store_, card);
            switches_->announce(member_card_modified(enterId, reqUserNumber, username));
        }
}

void EnterHandler::editEnterInfo(shared_rpc::Result& reply, const enter_rpc::EnterInfo& enterInfo) {
    const auto& set = enterInfo.__isset;
    // The enterprise id is passed on unconditionally; the other fields appear only if the caller
    // marked them as set, so an empty value that was sent can be told from one that was not.
    if (!admit(*store_, reply, "editEnterInfo",
               set_fields({argument("enterId", enterInfo.enterId), optional(set.sid, "sid", enterInfo.sid),
                           optional(set.enterName, "enterName", enterInfo.enterName),
                           optional(set.shortName, "shortName", enterInfo.shortName),
                           optional(set.userNumber, "userNumber", enterInfo.userNumber),
                           optional(set.telephone, "telephone", enterInfo.telephone),
                           optional(set.fax, "fax", enterInfo.fax),
                           optional(set.address, "address", enterInfo.address),
                           optional(set.postcode, "postcode", enterInfo.postcode),
                           optional(set.website, "website", enterInfo.website),
                           optional(set.industryId, "industryId", enterInfo.industryId),
                           optional(set.synopsis, "synopsis", enterInfo.synopsis),
                           optional(set.openInvitation, "openInvitation", enterInfo.openInvitation),
                           optional(set.openInformation, "openInformation", enterInfo.openInformation),
                           optional(set.state, "state", enterInfo.state),
                           optional(set.joinTime, "joinTime", enterInfo.joinTime),
                           optional(set.extend, "extend", enterInfo.extend)})))
        return;
    // Stored with its current version because push_change does the raising; adding one here as
    // well would skip a number. The record must be in place first, since push_change reads the
    // enterprise back from the store and sends nothing if it is not found. For an enterprise not
    // stored before, enterprise_version gives 1 and the notice then carries 2.
    store_enterprise(*store_, enterInfo, enterprise_version(*store_, enterInfo.enterId));
    switches_->announce(enterprise_modified(enterInfo));
}

// The card edited is the caller's own: the service knows the caller by the call's token, so the
// record's user number is recorded, not used.
void EnterHandler::editEnterUserInfo(shared_rpc::Result& reply, int32_t enterId,
                                     const enter_rpc::EnterUserInfo& enterUserInfo) {
    const auto& card = enterUserInfo;
    const auto& set = card.__isset;
    // The call and the record both carry an enterprise id, so the record's is named "card.enterId"
    // to keep the two apart. The result of admit is not needed, as no step follows that depends on
    // it.
    admit(*store_, reply, "editEnterUserInfo",
          set_fields({argument("enterId", enterId), argument("card.enterId", card.enterId),
                      argument("userNumber", card.userNumber),
                      optional(set.realName, "realName", card.realName),
                      optional(set.identity, "identity", card.identity),
                      optional(set.staffid, "staffid", card.staffid),
                      optional(set.officePhone, "officePhone", card.officePhone),
                      optional(set.officePhoneExt, "officePhoneExt", card.officePhoneExt),
                      optional(set.fax, "fax", card.fax), optional(set.email, "email", card.email),
                      optional(set.mobile, "mobile", card.mobile), optional(set.state, "state", card.state),
                      optional(set.extend, "extend", card.extend)}));
}

}  // namespace loopback

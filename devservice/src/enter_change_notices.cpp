/*
 * Turns changes to an enterprise's directory into notices for its members' clients. The builder
 * functions return an EnterChange made of the enterprise id, an event code and a ready piece of
 * JSON. Handlers pass it to the switches' announce, and the listener set by announce_enter_changes
 * hands it to push_change, which raises the stored enterprise version and pushes a message to the
 * members found in the store at that moment. Rows therefore have to be changed before the change
 * is announced. The two sort functions at the end do both steps themselves, storing the new sort
 * numbers and then announcing them.
 */
#include "peers/loopback/enter_change_notices.h"

#include <chrono>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <set>
#include <tuple>

#include "json_text.h"
#include "peers/loopback/enter_directory.h"

namespace loopback {

namespace {

// The change sync reads unsigned numbers: a value the row leaves unset (-1) travels as 0.
std::int64_t unsigned_or_zero(bool isSet, std::int32_t value) {
    // A negative value becomes 0 even when it is marked as set: a set 5 gives 5, a set -3 gives 0,
    // and an unset 5 gives 0.
    return isSet && value > 0 ? value : 0;
}

std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

// Whoever has a card or a membership in the enterprise.
std::set<std::uint32_t> members_of(const ServiceStore& store, std::int32_t enterId) {
    // A set, so a user with a card and two memberships is listed once and gets one push per
    // change.
    std::set<std::uint32_t> users;
    for (const auto& card : member_cards_of(store, enterId))
        users.insert(static_cast<std::uint32_t>(card.userNumber));
    for (const auto& membership : memberships_of(store, enterId))
        if (membership.__isset.userNumber) users.insert(static_cast<std::uint32_t>(membership.userNumber));
    return users;
}

void push_change(LongConnectionService& service, ServiceStore& store, const EnterChange& change) {
    // An enterprise that is not stored has no row to carry a new version, so its change is dropped
    // without a push.
    const auto enterprise = find_enterprise(store, change.enterId);
    if (!enterprise) return;
    // The raised version is stored before the message goes out, so the number in the notice is
    // already the stored one. With 4 stored, this change sends 5 and the next one sends 6.
    const std::int32_t version = enterprise_version(store, change.enterId) + 1;
    store_enterprise(store, *enterprise, version);
    const std::uint64_t sent = now_ms();
    // The fields arrive without a leading comma. It is added here unless they are empty, as when
    // enterprise_modified finds none of its fields set; a comma with nothing after it would break
    // the JSON.
    const std::string json =
        change_notice_json("enter", change.eventCode, sent,
                           json_member("enterId", change.enterId) + "," + json_member("version", version) +
                               (change.fields.empty() ? "" : "," + change.fields));
    // The recipients of one change share this id, and the version tells it from the enterprise's
    // other changes: version 5 of enterprise 7 gives "enter-7-5".
    const std::string msgId = "enter-" + std::to_string(change.enterId) + "-" + std::to_string(version);
    for (const std::uint32_t user : members_of(store, change.enterId)) {
        proto::SendMsgRequest message;
        *message.mutable_payload() = business_payload(kEnterChangeSession, user, msgId, json);
        // The same clock reading as in the JSON, scaled from milliseconds to microseconds.
        service.push(proto::CID_SendMsg, message, {user, sent * 1000});
    }
}

}  // namespace

void announce_enter_changes(EnterServiceSwitches& switches, LongConnectionService& service,
                            ServiceStore& store) {
    // The listener keeps references, so the service and the store must live for as long as the
    // switches can call it.
    switches.set_change_listener(
        [&service, &store](const EnterChange& change) { push_change(service, store, change); });
}

// An unset parent travels as "0". transferDepartment uses this event too, sending the moved
// department's whole record again.
EnterChange department_created(std::int32_t enterId, const enter_rpc::DepartmentInfo& department) {
    const auto& set = department.__isset;
    return {enterId, "dept_create",
            json_member("deptId", department.deptId) + "," + json_member("deptName", department.deptName) + "," +
                json_member("synopsis", department.synopsis) + "," +
                json_member("parentDeptId", set.parentId ? department.parentId : "0") + "," +
                json_member("sortNo", unsigned_or_zero(set.sortNo, department.sortNo))};
}

EnterChange department_removed(std::int32_t enterId, const std::string& deptId) {
    return {enterId, "dept_remove", json_member("deptId", deptId)};
}

// The items are memberships although the list is called "depts": two users added to one department
// give two items with the same deptId. For memberships from addUserToDept, sortNo and identity are
// unset and so travel as 0.
EnterChange members_added(std::int32_t enterId, const std::vector<enter_rpc::DeptMemberInfo>& memberships) {
    std::string items;
    for (const auto& membership : memberships) {
        const auto& set = membership.__isset;
        items += std::string(items.empty() ? "" : ",") + "{" + json_member("deptId", membership.deptId) + "," +
                 json_member("userNumber", unsigned_or_zero(set.userNumber, membership.userNumber)) + "," +
                 json_member("sortNo", unsigned_or_zero(set.sortNo, membership.sortNo)) + "," +
                 json_member("identity", unsigned_or_zero(set.identity, membership.identity)) + "," +
                 json_member("position", membership.position) + "}";
    }
    return {enterId, "dept_member_add", "\"depts\":[" + items + "]"};
}

// Works from ids alone, because removeUserFromDept has already removed the rows when it calls
// this.
EnterChange members_removed(std::int32_t enterId, const std::string& deptId,
                            const std::vector<std::int32_t>& userNumbers) {
    std::string items;
    for (const auto user : userNumbers)
        items += std::string(items.empty() ? "" : ",") + "{" + json_member("deptId", deptId) + "," +
                 json_member("userNumber", user) + "}";
    return {enterId, "dept_member_remove", "\"depts\":[" + items + "]"};
}

EnterChange department_modified(std::int32_t enterId, const enter_rpc::DepartmentInfo& department) {
    return {enterId, "dept_info_modify",
            json_member("deptId", department.deptId) + "," + json_member("deptName", department.deptName) + "," +
                json_member("synopsis", department.synopsis)};
}

EnterChange membership_modified(std::int32_t enterId, const std::string& deptId, std::int32_t userNumber,
                                const std::string& position) {
    return {enterId, "dept_member_info_modify",
            "\"depts\":[{" + json_member("deptId", deptId) + "," + json_member("userNumber", userNumber) + "," +
                json_member("position", position) + "}]"};
}

EnterChange member_card_modified(std::int32_t enterId, std::int32_t userNumber, const std::string& realName) {
    return {enterId, "enter_buddy_info_modify",
            json_member("userNumber", userNumber) + "," + json_member("realName", realName)};
}

EnterChange enterprise_modified(const enter_rpc::EnterInfo& enterprise) {
    const auto& set = enterprise.__isset;
    std::string fields;
    // The tuples point at the strings to avoid copying them. The list's type is deduced, which
    // needs the tuples to have one common type, so a numeric field cannot simply be added as a
    // further entry.
    for (const auto& [isSet, name, value] :
         {std::tuple{set.enterName, "enterName", &enterprise.enterName},
          std::tuple{set.shortName, "shortName", &enterprise.shortName},
          std::tuple{set.synopsis, "synopsis", &enterprise.synopsis}, std::tuple{set.fax, "fax", &enterprise.fax},
          std::tuple{set.website, "website", &enterprise.website},
          std::tuple{set.address, "address", &enterprise.address}})
        if (isSet) fields += std::string(fields.empty() ? "" : ",") + json_member(name, *value);
    return {enterprise.enterId, "enter_info_modify", fields};
}

EnterChange member_left(std::int32_t enterId, std::int32_t userNumber) {
    return {enterId, "enter_buddy_leave", json_member("userNumber", userNumber)};
}

void sort_department_members(ServiceStore& store, const EnterServiceSwitches& switches, std::int32_t enterId,
                             const std::string& deptId,
                             const std::vector<std::pair<std::int32_t, std::int32_t>>& sortNumbers) {
    std::string items;
    for (const auto& [user, sortNo] : sortNumbers) {
        // The lookup gives a copy, so the new sort number has to be stored back. A user without a
        // membership changes no row but is still named in the notice.
        if (auto membership = find_membership(store, enterId, deptId, user)) {
            membership->__set_sortNo(sortNo);
            store_membership(store, *membership);
        }
        items += std::string(items.empty() ? "" : ",") + "{" + json_member("userNumber", user) + "," +
                 json_member("sortNo", sortNo) + "}";
    }
    // Announced once after the loop, so a whole reordering raises the version by one.
    switches.announce({enterId, "dept_member_sort", json_member("deptId", deptId) + ",\"members\":[" + items + "]"});
}

// In the notice the outer deptId is the parent's, while the reordered departments stand with their
// own ids inside "childrens".
void sort_departments(ServiceStore& store, const EnterServiceSwitches& switches, std::int32_t enterId,
                      const std::string& parentDeptId,
                      const std::vector<std::pair<std::string, std::int32_t>>& sortOrders) {
    std::string items;
    for (const auto& [deptId, sortNo] : sortOrders) {
        if (auto department = find_department(store, enterId, deptId)) {
            department->__set_sortNo(sortNo);
            store_department(store, enterId, *department);
        }
        items += std::string(items.empty() ? "" : ",") + "{" + json_member("deptId", deptId) + "," +
                 json_member("sortNo", sortNo) + "}";
    }
    switches.announce(
        {enterId, "dept_sort", json_member("deptId", parentDeptId) + ",\"childrens\":[" + items + "]"});
}

}  // namespace loopback

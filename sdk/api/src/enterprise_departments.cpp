// The enterprise facade's departments, memberships and member cards: changes, reads, and the
// Block reads that answer the stored row and refresh a missing or stale one in the background.

#include <string>

#include "number_lists.h"
#include "parlo/service/enterprise.h"
#include "parlo_clients/enter_changes.h"
#include "parlo_clients/enter_department_commands.h"
#include "parlo_clients/enter_info_reads.h"
#include "parlo_clients/enter_member_reads.h"
#include "parlo_clients/get_enter_user_info.h"
#include "parlo_clients/get_enter_user_infos.h"
#include "parlo_core/utils.h"
#include "parlo_services/enter/download_enter_file_search.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using api::toInt32Array;
using common::Utils;
using manager::serviceCenterMgr;

// Calls of the facade never tell the enterprise sync handler; the SDK's own refreshes do.
constexpr bool isSyncNotify = false;
// Both the callback read and the Block read of a department pass this same value, so the two ask
// for the same thing. In the callback read it stands directly before isSyncNotify, also a bool and
// also false: swapping the two would compile and change nothing until one of them becomes true.
constexpr bool containChilds = false;

// The own card's edit: identity and state 0 and the six texts, each marked as set even when
// empty; the user number stays 0, as the service edits the caller's own card.
enter::rpc_enter::EnterUserInfo ownCardEdit(std::uint32_t enterId, const std::wstring& staffid,
                                            const std::wstring& officePhone,
                                            const std::wstring& officePhoneExt, const std::wstring& fax,
                                            const std::wstring& email, const std::wstring& mobile) {
    enter::rpc_enter::EnterUserInfo card;
    // The field is signed while the facade's number is unsigned. Values up to 2147483647 keep
    // their value; a larger one keeps its bits and turns negative, so 4294967295 would arrive as
    // -1.
    card.enterId = static_cast<std::int32_t>(enterId);
    card.userNumber = 0;
    // A plain integer does not convert to an enum by itself, so the cast takes its target from the
    // field's own declared type. It goes on compiling if that type is renamed or changed to
    // another enum or integer.
    card.__set_identity(static_cast<decltype(card.identity)>(0));
    card.__set_state(static_cast<decltype(card.state)>(0));
    // For an optional Thrift field the setter also raises the flag that makes the writer send it;
    // a plain assignment would store the text and leave it out of the message. The card therefore
    // has no way to say "leave this text alone": a caller changing just the mobile number still
    // sends the other five texts.
    card.__set_staffid(Utils::toUTF8(staffid));
    card.__set_officePhone(Utils::toUTF8(officePhone));
    card.__set_officePhoneExt(Utils::toUTF8(officePhoneExt));
    card.__set_fax(Utils::toUTF8(fax));
    card.__set_email(Utils::toUTF8(email));
    card.__set_mobile(Utils::toUTF8(mobile));
    return card;
}

}  // namespace

// The template argument picks the request class, the callback goes first, and the rest follows in
// the order that request takes it. The number doService returns goes back to the caller unchanged.
// The other callback methods here work the same way.
std::uint32_t Enterprise::AddDepartment(std::uint32_t enterId, const std::wstring& parentDeptId,
                                        const std::wstring& deptName, std::uint32_t sortNo,
                                        const std::wstring& synopsis,
                                        result::ResultCallback<result::AddDepartmentResult> callback) {
    return serviceCenterMgr.doService<enter::AddDepartment>(callback, enterId, Utils::toUTF8(parentDeptId),
                                                            Utils::toUTF8(deptName), sortNo,
                                                            Utils::toUTF8(synopsis));
}

// Name, sort number and synopsis travel together, so a caller changing one of them has to pass the
// other two as well. There is no parent id among the arguments, so this call cannot express a move
// to another parent.
std::uint32_t Enterprise::EditDepartment(std::uint32_t enterId, const std::wstring& deptId,
                                         const std::wstring& deptName, std::uint32_t sortNo,
                                         const std::wstring& synopsis,
                                         result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::EditDepartment>(
        callback, enterId, Utils::toUTF8(deptId), Utils::toUTF8(deptName), sortNo, Utils::toUTF8(synopsis));
}

std::uint32_t Enterprise::RemoveDepartment(std::uint32_t enterId, const std::wstring& deptId,
                                           result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::RemoveDepartment>(callback, enterId, Utils::toUTF8(deptId));
}

std::uint32_t Enterprise::AddUserToDept(std::uint32_t enterId, const std::wstring& deptId,
                                        const std::list<std::uint32_t>& userNumbers,
                                        result::ResultCallback<result::BaseResult> callback) {
    // One request covers the whole list, so the caller gets one number back however many users are
    // named. This request takes the converted array from toInt32Array, while its removing
    // counterpart takes unsigned numbers.
    return serviceCenterMgr.doService<enter::AddUserToDept>(callback, enterId, Utils::toUTF8(deptId),
                                                            toInt32Array(userNumbers));
}

std::uint32_t Enterprise::RemoveUserFromDept(std::uint32_t enterId, const std::wstring& deptId,
                                             const std::list<std::uint32_t>& userNumbers,
                                             result::ResultCallback<result::BaseResult> callback) {
    // The range copy keeps order and repeats: the list 7, 7, 9 becomes a vector of three elements.
    // An empty list becomes an empty vector and is still handed on, as nothing is checked here.
    return serviceCenterMgr.doService<enter::RemoveUserFromDept>(
        callback, enterId, Utils::toUTF8(deptId),
        std::vector<std::uint32_t>(userNumbers.begin(), userNumbers.end()));
}

// The user number goes last, as the request takes it.
std::uint32_t Enterprise::EditDeptUserInfo(std::uint32_t enterId, const std::wstring& deptId,
                                           std::uint32_t reqUserNumber, const std::wstring& username,
                                           const std::wstring& position,
                                           result::ResultCallback<result::BaseResult> callback) {
    // Username and position are both texts, so exchanging them would compile and store each under
    // the other's name. Keep the username first.
    return serviceCenterMgr.doService<enter::EditDeptUserInfo>(callback, enterId, Utils::toUTF8(deptId),
                                                               Utils::toUTF8(username),
                                                               Utils::toUTF8(position), reqUserNumber);
}

std::uint32_t Enterprise::EditEnterUserInfo(std::uint32_t enterId, const std::wstring& staffid,
                                            const std::wstring& officePhone,
                                            const std::wstring& officePhoneExt, const std::wstring& fax,
                                            const std::wstring& email, const std::wstring& mobile,
                                            result::ResultCallback<result::BaseResult> callback) {
    // The enterprise number goes in twice, once as the request's own argument and once inside the
    // card, and both must come from the same enterId. The six texts share one type, so their order
    // here has to match ownCardEdit's parameters; the compiler would not notice fax and email
    // changing places.
    return serviceCenterMgr.doService<enter::EditEnterUserInfo>(
        callback, enterId, ownCardEdit(enterId, staffid, officePhone, officePhoneExt, fax, email, mobile));
}

std::uint32_t Enterprise::GetDepartmentInfo(std::uint32_t enterId, const std::wstring& deptId,
                                            result::ResultCallback<result::DepartmentInfoResult> callback) {
    return serviceCenterMgr.doService<enter::GetDepartmentInfo>(callback, enterId, Utils::toUTF8(deptId),
                                                                containChilds, isSyncNotify);
}

// The tree form of the download, with the department id as given: "" asks for the root like "0"
// but is another key.
std::uint32_t Enterprise::GetDepartmentTree(std::uint32_t enterId, const std::wstring& deptId,
                                            result::ResultCallback<result::DepartmentTreeResult> callback) {
    // The cast fixes the argument as a signed int before it enters the template call, where the
    // neighbouring calls pass the unsigned number as it is. Numbers up to 2147483647 are
    // unaffected.
    return serviceCenterMgr.doService<enter::DownloadEnterFileSearch>(callback, static_cast<int>(enterId),
                                                                      Utils::toUTF8(deptId));
}

std::uint32_t Enterprise::GetDeptMembers(std::uint32_t enterId, const std::wstring& deptId,
                                         result::ResultCallback<result::DeptMemberInfosResult> callback) {
    return serviceCenterMgr.doService<enter::GetDeptMembers>(callback, enterId, Utils::toUTF8(deptId));
}

std::uint32_t Enterprise::GetDeptMemberInfo(std::uint32_t enterId, const std::wstring& deptId,
                                            std::uint32_t reqUserNumber,
                                            result::ResultCallback<result::DeptMemberInfoResult> callback) {
    // The result describes a user within one department, hence the department id. GetEnterUserInfo
    // takes none, as its card belongs to the user within the enterprise as a whole.
    return serviceCenterMgr.doService<enter::GetDeptMemberInfo>(callback, enterId, Utils::toUTF8(deptId),
                                                                reqUserNumber, isSyncNotify);
}

std::uint32_t Enterprise::GetDeptMemberInfos(std::uint32_t enterId, const std::wstring& deptId,
                                             const std::list<std::uint32_t>& userNumbers,
                                             result::ResultCallback<result::DeptMemberInfosResult> callback) {
    // This takes the signed array, whereas GetEnterUserInfos below builds an unsigned vector from
    // the same kind of list. The two argument types belong to their request classes and should not
    // be made alike here alone.
    return serviceCenterMgr.doService<enter::GetDeptMemberInfos>(callback, enterId, Utils::toUTF8(deptId),
                                                                 toInt32Array(userNumbers));
}

std::uint32_t Enterprise::GetEnterUserInfo(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                           result::ResultCallback<result::EnterUserInfoResult> callback) {
    return serviceCenterMgr.doService<enter::GetEnterUserInfo>(callback, enterId, reqUserNumber,
                                                               isSyncNotify);
}

std::uint32_t Enterprise::GetEnterUserInfos(std::uint32_t enterId,
                                            const std::list<std::uint32_t>& userNumbers,
                                            result::ResultCallback<result::EnterUserInfosResult> callback) {
    return serviceCenterMgr.doService<enter::GetEnterUserInfos>(
        callback, enterId, std::vector<std::uint32_t>(userNumbers.begin(), userNumbers.end()), isSyncNotify);
}

std::shared_ptr<result::DepartmentInfoResultBlock> Enterprise::GetDepartmentInfoBlock(
    std::uint32_t enterId, const std::wstring& deptId) {
    // The Block form has no callback and no request number: the answer is the returned object
    // itself. It also passes no isSyncNotify, so changing that constant affects the callback reads
    // and leaves this one as it is.
    return serviceCenterMgr.doServiceBlock<enter::GetDepartmentInfo>(static_cast<std::int32_t>(enterId),
                                                                     Utils::toUTF8(deptId), containChilds);
}

std::shared_ptr<result::EnterUserInfoResultBlock> Enterprise::GetEnterUserInfoBlock(
    std::uint32_t enterId, std::uint32_t reqUserNumber) {
    // Both numbers stay unsigned here, while the department's Block read casts its enterprise
    // number to signed. The argument types are part of what the template call receives, so keep
    // them as they are when copying one call from the other.
    return serviceCenterMgr.doServiceBlock<enter::GetEnterUserInfo>(enterId, reqUserNumber);
}

}  // namespace parlo::service

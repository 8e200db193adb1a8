// The enterprise service's directory reads: the directory file and the membership reads.
#include <string>
#include <vector>

#include "enter_file.h"
#include "enter_handler.h"
#include "store_answers.h"

namespace loopback {
namespace {

std::string numbers_text(const std::vector<int32_t>& numbers) {
    std::string text;
    for (const auto number : numbers) text += (text.empty() ? "" : ";") + std::to_string(number);
    return text;
}

}  // namespace

void EnterHandler::downloadEnterFileSearch(enter_rpc::DownloadEnterFileResult& reply, int32_t enterId) {
    if (!admit(*store_, reply, "downloadEnterFileSearch", argument("enterId", enterId))) return;
    const auto fault = switches_->file_fault();
    const auto fileOf =
        fault == EnterFileFault::other_enterprise ? switches_->file_fault_enterprise() : enterId;
    pack_enterprise_file(reply, enterprise_file(*store_, fileOf), fault);
}

void EnterHandler::getDeptMemberInfo(enter_rpc::DeptMemberInfoResult& reply, int32_t enterId,
                                     const std::string& deptId, int32_t reqUserNumber) {
    if (!admit(*store_, reply, "getDeptMemberInfo",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("reqUserNumber", reqUserNumber)})))
        return;
    answer_one(reply, find_membership(*store_, enterId, deptId, reqUserNumber),
               &enter_rpc::DeptMemberInfoResult::__set_result);
}

void EnterHandler::getDeptMemberInfos(enter_rpc::DeptMemberInfosResult& reply, int32_t enterId,
                                      const std::string& deptId, const std::vector<int32_t>& userNumbers) {
    if (!admit(*store_, reply, "getDeptMemberInfos",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("userNumbers", numbers_text(userNumbers))})))
        return;
    std::vector<enter_rpc::DeptMemberInfo> found;
    for (const auto userNumber : userNumbers)
        if (auto membership = find_membership(*store_, enterId, deptId, userNumber))
            found.push_back(std::move(*membership));
    answer_list(reply, found, &enter_rpc::DeptMemberInfosResult::__set_result);
}

void EnterHandler::getDeptMembers(enter_rpc::DeptMemberInfosResult& reply, int32_t enterId,
                                  const std::string& deptId) {
    if (!admit(*store_, reply, "getDeptMembers",
               arguments({argument("enterId", enterId), argument("deptId", deptId)})))
        return;
    std::vector<enter_rpc::DeptMemberInfo> found;
    for (auto& membership : memberships_of(*store_, enterId))
        if (membership.deptId == deptId) found.push_back(std::move(membership));
    answer_list(reply, found, &enter_rpc::DeptMemberInfosResult::__set_result);
}

}  // namespace loopback

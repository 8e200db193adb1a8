#pragma once

// The enterprise service's handler, one class whose methods live in files by subject
// (enter_directory_reads.cpp: the directory file and the membership reads; enter_info_reads.cpp:
// departments and enterprises; enter_changes.cpp: the directory changes; enter_lifecycle.cpp: membership and lifecycle; enter_user_reads.cpp: member cards and the caller's enterprises). A method not
// declared here answers as the generated null service.

#include <memory>
#include <rpc/EnterService.h>
#include <string>
#include <utility>
#include <vector>

#include "peers/loopback/enter_service.h"

namespace loopback {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

class EnterHandler : public enter_rpc::EnterServiceNull {
public:
    EnterHandler(std::shared_ptr<ServiceStore> store, std::shared_ptr<EnterServiceSwitches> switches)
        : store_(std::move(store)), switches_(std::move(switches)) {}

    // Directory reads.
    void downloadEnterFileSearch(enter_rpc::DownloadEnterFileResult& reply, int32_t enterId) override;
    void getDeptMemberInfo(enter_rpc::DeptMemberInfoResult& reply, int32_t enterId, const std::string& deptId,
                           int32_t reqUserNumber) override;
    void getDeptMemberInfos(enter_rpc::DeptMemberInfosResult& reply, int32_t enterId,
                            const std::string& deptId, const std::vector<int32_t>& userNumbers) override;
    void getDeptMembers(enter_rpc::DeptMemberInfosResult& reply, int32_t enterId,
                        const std::string& deptId) override;

    // Department and enterprise reads.
    void getDepartmentInfo(enter_rpc::DepartmentInfoResult& reply, int32_t enterId, const std::string& deptId,
                           bool containChilds) override;
    void getDepartmentInfos(enter_rpc::DepartmentInfosResult& reply, int32_t enterId,
                            const std::vector<std::string>& deptIds) override;
    void getEnterInfo(enter_rpc::EnterInfoResult& reply, int32_t enterId) override;
    void getEnterPublicInfo(enter_rpc::EnterPublicInfoResult& reply, int32_t enterId) override;

    // Directory changes.
    void addDepartment(enter_rpc::AddDepartmentResult& reply, int32_t enterId,
                       const std::string& parentDeptId, const std::string& deptName, int32_t sortNo,
                       const std::string& synopsis) override;
    void addUserToDept(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                       const std::vector<int32_t>& userNumbers) override;
    void editDepartment(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                        const std::string& deptName, int32_t sortNo, const std::string& synopsis) override;
    void editDeptUserInfo(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                          const std::string& username, const std::string& position,
                          int32_t reqUserNumber) override;
    void editEnterInfo(shared_rpc::Result& reply, const enter_rpc::EnterInfo& enterInfo) override;
    void editEnterUserInfo(shared_rpc::Result& reply, int32_t enterId,
                           const enter_rpc::EnterUserInfo& enterUserInfo) override;

    // Department structure commands (enter_department_commands.cpp).
    void removeDepartment(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId) override;
    void removeUserFromDept(shared_rpc::Result& reply, int32_t enterId, const std::string& deptId,
                            const std::vector<int32_t>& userNumbers) override;
    void transferDepartment(enter_rpc::TransferDepartmentResult& reply, int32_t enterId,
                            const std::string& sourceDeptId, const std::string& targetDeptId,
                            int32_t sortNo) override;

    // Membership commands (enter_membership_commands.cpp).
    void inviteUserJoinEnter(enter_rpc::InviteUserJoinEnterResult& reply, const std::string& account,
                             const std::string& username, int32_t enterId, const std::string& deptId,
                             const std::string& position) override;
    void inviteUsersJoinEnter(enter_rpc::InviteUsersJoinEnterResult& reply,
                              const std::vector<std::string>& accounts,
                              const std::vector<std::string>& userNames, int32_t enterId,
                              const std::string& deptId) override;
    void leaveEnterFromEnter(shared_rpc::Result& reply, int32_t enterId, int32_t reqUserNumber) override;
    void leaveEnterFromUser(shared_rpc::Result& reply, int32_t enterId) override;
    void refuseEnterInvite(shared_rpc::Result& reply, int32_t enterId, int32_t reqUserNumber,
                           const std::string& invitationCode, bool foreverRefuse,
                           const std::string& refuseContent) override;
    void refuseUserJoin(shared_rpc::Result& reply, int32_t reqUserNumber, const std::string& applyCode,
                        int32_t enterId, bool foreverRefuse, const std::string& refuseContent) override;

    // The enterprise version sync over each enterprise's change log (enter_version_sync.cpp).
    void syncEnterVersionRecords(enter_rpc::EnterVersionRecordsResult& reply, int32_t enterId,
                                 int32_t currentVersion) override;

    // Membership and lifecycle.
    void acceptEnterInvite(shared_rpc::Result& reply, int32_t enterId, int32_t reqUserNumber,
                           const std::string& invitationCode) override;
    void acceptUserJoin(shared_rpc::Result& reply, int32_t reqUserNumber, const std::string& applyCode,
                        int32_t enterId) override;
    void applyUserJoinEnter(enter_rpc::ApplyEnterResult& reply, int32_t enterId,
                            const std::string& applicationContent) override;
    void canCreateEnter(shared_rpc::Result& reply) override;
    void canJoinEnter(shared_rpc::Result& reply) override;
    void createEnter(enter_rpc::CreateEnterResult& reply, const std::string& enterName,
                     const std::string& shortName, int32_t industryId, const std::string& website) override;
    void dissolveEnter(shared_rpc::Result& reply, int32_t enterId) override;
    void advancedSearchEnter(enter_rpc::SearchEnterResult& reply, const std::string& searchKey,
                             const enter_rpc::EnterSearchParam& searchParam) override;

    // Member cards and the caller's enterprises (enter_user_reads.cpp).
    void getEnterUserInfos(enter_rpc::EnterUserInfosResult& reply, int32_t enterId,
                           const std::vector<int32_t>& userNumbers) override;
    void getUserEnters(enter_rpc::UserEntersResult& reply) override;

    // Single member cards (enter_member_cards.cpp).
    void getEnterUserInfo(enter_rpc::EnterUserInfoResult& reply, int32_t enterId,
                          int32_t reqUserNumber) override;
    void getEntersUserInfos(enter_rpc::EnterUserInfosResult& reply, const std::vector<int32_t>& enterIds,
                            int32_t reqUserNumber) override;
    void getSelfEnterUserInfo(enter_rpc::EnterUserInfoResult& reply, int32_t enterId) override;

    // The caller's enterprises as a whole, versions and search (enter_user_enterprises.cpp).
    void setMasterEnter(shared_rpc::Result& reply, int32_t enterId) override;
    void getMutualEnterprise(enter_rpc::EnterMutualInfosResult& reply, int32_t reqUserNumber) override;
    void getEnterVersion(enter_rpc::EnterVersionResult& reply, int32_t enterId) override;
    void getEnterVersions(enter_rpc::EnterVersionsResult& reply,
                          const std::vector<int32_t>& enterIds) override;
    void searchEnter(enter_rpc::SearchEnterResult& reply, const std::string& searchKey) override;

private:
    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<EnterServiceSwitches> switches_;
};

}  // namespace loopback

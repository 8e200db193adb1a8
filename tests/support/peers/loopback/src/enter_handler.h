#pragma once

// The enterprise service's handler, one class whose methods live in files by subject
// (enter_directory_reads.cpp: the directory file and the membership reads). A method not
// declared here answers as the generated null service.

#include <memory>
#include <rpc/EnterService.h>
#include <string>
#include <utility>
#include <vector>

#include "peers/loopback/enter_service.h"

namespace loopback {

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

private:
    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<EnterServiceSwitches> switches_;
};

}  // namespace loopback

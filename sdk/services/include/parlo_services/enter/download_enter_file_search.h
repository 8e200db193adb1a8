#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <rpc/EnterService.h>
#include <string>

#include "parlo/service/result/enterprise_results.h"
#include "parlo/types/enterprise.h"
#include "parlo_services/base_service_thrift_ex.h"

namespace parlo::service::enter {

namespace rpc_enter = ::pro::ferlo::vod::cross::client::enter::service;

// The enterprise directory's bulk loader. One call fetches an enterprise's whole organisation as
// one compressed file and stores it in one transaction; the caller's answer (a department's tree,
// or an extract of the enterprise or of a department's subtree) is always read from the store.
// A downloaded enterprise is answered locally while few entries are stale, and those are pulled
// one by one in the background.
class DownloadEnterFileSearch
    : public BaseServiceThriftEx<rpc_enter::EnterService_downloadEnterFileSearch_pargs,
                                 rpc_enter::EnterService_downloadEnterFileSearch_presult,
                                 rpc_enter::DownloadEnterFileResult> {
public:
    // The full form's option bits; 0 selects all of them.
    static constexpr unsigned optionDeptMembers = 1;
    static constexpr unsigned optionUserCards = 2;
    static constexpr unsigned optionUserPublics = 4;
    static constexpr unsigned optionDepts = 8;
    // Stale entries still refreshed one by one; one more and the whole file is downloaded.
    static constexpr std::uint32_t maxPulledEntries = 30;

    DownloadEnterFileSearch();

    // Tree form: the department's children and own members ("0", also for "", is the root).
    std::uint32_t doService(const int& enterId, const std::string& deptId);
    // Full form: the enterprise ("0") or the department's subtree, parts chosen by `option`.
    std::uint32_t doService(const int& enterId, const std::string& deptId, unsigned option);

    void onServiceThread() override;
    void onCompleted(rpc_enter::DownloadEnterFileResult& completed) override;

    void useLocalData();
    std::shared_ptr<result::DepartmentTreeResult> getResult();
    std::shared_ptr<result::EnterFullResult> getResultByFull();
    void pullNeedUpdates(const std::list<std::uint32_t>& memberCardIds,
                         const std::list<std::uint32_t>& publicInfoIds,
                         const std::list<types::DeptMemberInfo>& memberships);

private:
    // The record of the request's form carrying only a code and a text.
    std::shared_ptr<result::BaseResult> failureRecord(std::int32_t code, const std::string& text) const;

    std::int32_t enterId_ = 0;
    std::string deptId_;
    unsigned option_ = 0;
    bool isFull_ = false;
};

}  // namespace parlo::service::enter

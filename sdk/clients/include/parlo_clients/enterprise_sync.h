#pragma once

#include <cstdint>
#include <memory>
#include <rpc/EnterService.h>

#include "parlo/service/result/block_results.h"
#include "parlo_services/base_service_thrift_ex.h"

namespace parlo::service::enter {

namespace rpc_enter = ::pro::ferlo::vod::cross::client::enter::service;

// One enterprise's information; answered from the stored row once the enterprise module has
// synced and the row is fresh. Its completion stores it and, when asked, tells the application;
// the caller gets the reply's data even when storing it failed.
class GetEnterInfo
    : public BaseServiceThriftEx<rpc_enter::EnterService_getEnterInfo_pargs,
                                 rpc_enter::EnterService_getEnterInfo_presult, rpc_enter::EnterInfoResult> {
public:
    GetEnterInfo();
    // Made for one enterprise without starting: its completion can then be run on its own.
    GetEnterInfo(std::uint32_t enterId, bool isSyncNotify);

    std::uint32_t doService(std::uint32_t enterId, bool isSyncNotify);
    // The stored row at once: state 1 current, 2 marked for refreshing, 3 none; 2 and 3 start
    // one background refresh.
    static std::shared_ptr<result::EnterInfoResultBlock> doServiceBlock(std::uint32_t enterId);
    void onServiceThread() override;
    void onCompleted(rpc_enter::EnterInfoResult& completed) override;

private:
    std::int32_t enterId_ = 0;
    bool isSyncNotify_ = false;
};

}  // namespace parlo::service::enter

#pragma once

#include <cstdint>
#include <rpc/EnterService.h>
#include <string>

#include "parlo_services/base_service_thrift_ex.h"

namespace parlo::service::enter {

namespace rpc_enter = ::pro::ferlo::vod::cross::client::enter::service;

// Downloads an enterprise's directory file; started without a callback when a directory read
// finds the enterprise never downloaded. Storing the file comes with the directory's tables.
class DownloadEnterFileSearch
    : public BaseServiceThriftEx<rpc_enter::EnterService_downloadEnterFileSearch_pargs,
                                 rpc_enter::EnterService_downloadEnterFileSearch_presult,
                                 rpc_enter::DownloadEnterFileResult> {
public:
    DownloadEnterFileSearch();

    std::uint32_t doService(std::int32_t enterId, const std::string& version);
    void onServiceThread() override;
    void onCompleted(rpc_enter::DownloadEnterFileResult& completed) override;

private:
    std::int32_t enterId_ = 0;
};

}  // namespace parlo::service::enter

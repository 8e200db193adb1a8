#include "parlo_services/enter/download_enter_file_search.h"

#include "parlo_services/handler_mgr.h"

namespace parlo::service::enter {

DownloadEnterFileSearch::DownloadEnterFileSearch()
    : BaseServiceThriftEx("ZedorAveruvEnterService", "downloadEnterFileSearch") {}

std::uint32_t DownloadEnterFileSearch::doService(std::int32_t enterId, const std::string& version) {
    PARLO_LOGI << " reqid=" << getReqid() << ","
               << " enterId=" << enterId << ","
               << " version=" << version << ",";
    enterId_ = enterId;
    return beginService(true);
}

void DownloadEnterFileSearch::onServiceThread() {
    rpc_enter::EnterService_downloadEnterFileSearch_pargs args;
    args.enterId = &enterId_;
    writeArgs(args);
}

void DownloadEnterFileSearch::onCompleted(rpc_enter::DownloadEnterFileResult& completed) {
    PARLO_LOGI << " reqid=" << getReqid() << ","
               << " resultcode=" << completed.resultcode << ",";
    manager::handlerMgr.callback(getReqid(), nullptr);
}

}  // namespace parlo::service::enter

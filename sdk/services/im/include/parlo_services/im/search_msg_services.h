#pragma once

#include <cstdint>
#include <memory>
#include <proto/SearchMsgReq.pb.h>
#include <proto/SearchMsgRes.pb.h>
#include <string>

#include "parlo_services/base_service.h"
#include "parlo_services/base_service_protobuf.h"
#include "parlo_tables/uint64.h"

namespace parlo::service::im {

// Searches the local message text: a page of one session's matches (session id not 0), or per
// session the number of matches and the newest one (session id 0). Answers on its pool thread.
class SearchMsgService : public BaseServiceLocal {
public:
    std::uint32_t doService(std::uint32_t sessionId, std::uint32_t sessionType, const std::string& keyword,
                            const common::Uint64& beginTime, const common::Uint64& endTime,
                            std::uint8_t count, bool isDesc);
};

// Asks the server to search the history it keeps; the matches come back sorted by time.
class SearchRoamingMsgService
    : public BaseServiceProtobuf<proto::SearchMsgRequest, proto::SearchMsgResponse> {
public:
    std::uint32_t doService(std::uint32_t sessionId, std::uint32_t sessionType, const std::string& keyword,
                            common::Uint64 beginTime, common::Uint64 endTime, std::uint8_t count,
                            bool isDesc);
    void onComplete(std::shared_ptr<proto::SearchMsgRequest> request,
                    std::shared_ptr<proto::SearchMsgResponse> response) override;

private:
    bool isDesc = false;
};

}  // namespace parlo::service::im

#pragma once

#include <cstdint>
#include <memory>
#include <parlo/types/message.h>
#include <proto/GetContextMsgReq.pb.h>
#include <proto/GetContextMsgRes.pb.h>
#include <proto/GetRoamingMsgRequest.pb.h>
#include <proto/GetRoamingMsgResponse.pb.h>
#include <proto/OfflineFilesList.pb.h>
#include <string>

#include "parlo_services/base_service_protobuf.h"

// The history reads of the server's own copy; nothing they bring is stored, except that the
// offline files take the extend data of their local messages.
namespace parlo::service::im {

// Messages of one conversation older (`front`) or newer than a time.
class GetRoamingMsgService
    : public BaseServiceProtobuf<proto::GetRoamingMsgRequest, proto::GetRoamingMsgResponse> {
public:
    std::uint32_t doService(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t timestamp,
                            bool front, std::uint8_t count, bool isDesc);
    void onComplete(std::shared_ptr<proto::GetRoamingMsgRequest> request,
                    std::shared_ptr<proto::GetRoamingMsgResponse> response) override;

private:
    bool isDesc = false;
};

// The messages around one message of a conversation.
class GetRoamingContextService
    : public BaseServiceProtobuf<proto::GetContextRequest, proto::GetContextResponse> {
public:
    std::uint32_t doService(std::uint32_t sessionId, types::SessionType sessionType, const std::string& msgId,
                            std::uint32_t count, bool isDesc);
    void onComplete(std::shared_ptr<proto::GetContextRequest> request,
                    std::shared_ptr<proto::GetContextResponse> response) override;

private:
    bool isDesc = false;
};

// A page of the offline files of a conversation, or of all of one kind.
class GetOfflineFileRecordService
    : public BaseServiceProtobuf<proto::OfflineFileListReq, proto::OfflineFileListRes> {
public:
    std::uint32_t doService(int type, std::uint32_t mateId, std::uint32_t count, std::uint64_t beginTime,
                            std::uint64_t endTime, bool includeTime);
    void onComplete(std::shared_ptr<proto::OfflineFileListReq> request,
                    std::shared_ptr<proto::OfflineFileListRes> response) override;
};

}  // namespace parlo::service::im

#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/service/result/message_results.h>
#include <parlo/types/message.h>
#include <set>
#include <string>

#include "parlo_services/base_service.h"

namespace parlo::service::im {

// The extend data of one stored message.
class GetExtendDataService : public BaseServiceLocal,
                             public std::enable_shared_from_this<GetExtendDataService> {
public:
    std::uint32_t doService(const std::wstring& msgId);

private:
    std::wstring msgId;
};

// Replaces the extend data of one stored message with the given bytes.
class UpdateExtendDataService : public BaseServiceLocal,
                                public std::enable_shared_from_this<UpdateExtendDataService> {
public:
    std::uint32_t doService(const std::wstring& msgId, const std::string& extendData);
    void onComplete(std::uint32_t reqid);

private:
    std::wstring msgId;
    std::string extendData;
};

// One page of a conversation's image records, each with its message's extend data.
class GetMessageImageRecordService : public BaseServiceLocal,
                                     public std::enable_shared_from_this<GetMessageImageRecordService> {
public:
    std::uint32_t doService(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t timestamp,
                            std::uint8_t count, bool front, bool includeTimestamp, bool isDesc);
    virtual void onComplete(std::uint32_t reqid, std::shared_ptr<result::ImageRecordResult> result);

private:
    void readPage(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t timestamp,
                  std::uint8_t count, bool front, bool includeTimestamp, bool isDesc);
};

// Wide ids in the order of their UTF-16 forms, code unit by code unit, the shorter first.
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// The stored messages of a list of ids, and the ids that are not stored.
class QueryMessageByIds : public BaseServiceLocal, public std::enable_shared_from_this<QueryMessageByIds> {
public:
    std::uint32_t doService(const std::list<std::wstring>& msgIds);
    void onAttach(std::uint32_t reqid);

private:
    std::set<std::wstring, Utf16Less> msgIds;
};

}  // namespace parlo::service::im

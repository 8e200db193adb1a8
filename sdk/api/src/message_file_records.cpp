// The message facade's offline-file lists: one conversation's files, or all files of one kind.

#include <cstdint>
#include <optional>

#include "parlo/service/message.h"
#include "parlo_core/log.h"
#include "parlo_services/im/server_history_services.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using manager::serviceCenterMgr;

constexpr std::uint32_t kUser = 1;
constexpr std::uint32_t kGroup = 2;
// Sent for a pair the service has no list of.
constexpr int kNoListType = 0;
// The peer number of the lists over all conversations.
constexpr std::uint32_t kEveryPeer = 0;

// The service's list type of each (session type, file type); no file type: one conversation.
struct ListKind {
    std::uint32_t sessionType;
    std::optional<int> fileType;
    int listType;
};

constexpr ListKind kListKinds[] = {
    {kUser, std::nullopt, 1},
    {kGroup, std::nullopt, 5},
    {kUser, 0, 4},
    {kUser, 1, 2},
    {kUser, 2, 3},
    {kGroup, 0, 8},
    {kGroup, 1, 6},
    {kGroup, 2, 7},
};

int listTypeOf(std::uint32_t sessionType, std::optional<int> fileType) {
    for (const ListKind& kind : kListKinds)
        if (kind.sessionType == sessionType && kind.fileType == fileType) return kind.listType;
    return kNoListType;
}

bool isKnownSessionType(std::uint32_t sessionType) {
    return sessionType == kUser || sessionType == kGroup;
}

std::uint32_t startFileList(int listType, std::uint32_t peer, std::uint32_t count, std::uint64_t beginTime,
                            std::uint64_t endTime, bool includeTime,
                            result::ResultCallback<result::OfflineFileRecordResult> callback) {
    return serviceCenterMgr.doService<im::GetOfflineFileRecordService>(callback, listType, peer, count,
                                                                       beginTime, endTime, includeTime);
}

}  // namespace

// An unknown session type is logged and asks for list type 0.
std::uint32_t Message::GetFileRecord(std::uint32_t sessionType, std::uint32_t mateId, std::uint32_t count,
                                     std::uint64_t beginTime, std::uint64_t endTime, bool includeTime,
                                     result::ResultCallback<result::OfflineFileRecordResult> callback) {
    if (sessionType == 0)
        PARLO_LOGE << "sessionType is parlo::types::SessionType::Unknown!!!!";
    else if (!isKnownSessionType(sessionType))
        PARLO_LOGE << "switch case is default. sessionType is Unknown!!! sessionType: " << sessionType;
    return startFileList(listTypeOf(sessionType, std::nullopt), mateId, count, beginTime, endTime,
                         includeTime, callback);
}

// An unknown session or file type is logged and asks for list type 0.
std::uint32_t Message::GetFileRecordByTotal(
    std::uint32_t sessionType, types::FileListType fileType, std::uint32_t count, std::uint64_t beginTime,
    std::uint64_t endTime, bool includeTime,
    result::ResultCallback<result::OfflineFileRecordResult> callback) {
    const int fileNumber = static_cast<int>(fileType);
    const int listType = listTypeOf(sessionType, fileNumber);
    if (sessionType == 0)
        PARLO_LOGE << "sessionType is Unknown!!!!";
    else if (!isKnownSessionType(sessionType))
        PARLO_LOGE << "switch case is default. sessionType is Unknown!!!! sessionType: " << sessionType;
    else if (listType == kNoListType && sessionType == kUser)
        PARLO_LOGE << "SessionType::User fileType is Unknown!!!! fileType: " << fileNumber;
    else if (listType == kNoListType)
        PARLO_LOGE << "SessionType::Group fileType is Unknown!!!! fileType: " << fileNumber;
    return startFileList(listType, kEveryPeer, count, beginTime, endTime, includeTime, callback);
}

}  // namespace parlo::service

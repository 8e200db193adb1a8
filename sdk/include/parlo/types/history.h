#pragma once

// What the message history yields besides whole messages: the pictures of a conversation, the
// offline files of a conversation and the per-session totals of a search over all sessions.

#include <cstdint>
#include <memory>
#include <parlo/types/message.h>
#include <string>

namespace parlo::types {

// Kind of offline-file list asked for; with the session type it selects the list the server
// returns.
enum class FileListType : int32_t {
    Type0 = 0,
    Type1 = 1,
    Type2 = 2,
};

// One picture of a stored message.
struct ImageRecord {
    std::wstring msgId;
    uint64_t msgTime = 0;
    uint32_t sessionId = 0;
    uint32_t sessionType = 0;
    uint32_t senderId = 0;
    uint32_t senderType = 0;
    std::wstring imageUrl;
    uint32_t imageIndex = 0;  // position of the picture within its message
    std::string extendData;   // the stored message's extend data; empty when none
};

// One offline file of the server's file list.
struct OfflineFileRecord {
    uint32_t senderId = 0;
    uint32_t sessionId = 0;
    uint32_t extraValue = 0;  // carried as received, never interpreted
    uint64_t fileTime = 0;    // microseconds since 1970
    std::wstring fileName;
    std::wstring filePath;
    uint32_t fileSize = 0;
    std::wstring msgId;
    std::wstring md5;
    std::string extendData;  // extend data of the stored message msgId; empty when none
};

// Matches of a search over all sessions, for one session.
struct SessionMessageCount {
    uint32_t sessionId = 0;
    uint32_t sessionType = 0;
    uint32_t count = 0;
    std::shared_ptr<MessageItem> message;  // the session's newest match
};

}  // namespace parlo::types

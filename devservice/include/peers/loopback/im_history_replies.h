#pragma once

#include <cstdint>
#include <proto/BaseDefine.pb.h>
#include <proto/OfflineFilesList.pb.h>
#include <string>
#include <vector>

#include "peers/loopback/lc_service.h"

// Replies of the history reads (context 22, history sync 38, roaming 39, offline files 40).
namespace loopback {

// A server that holds one conversation's history and answers each history sync (38) from it: the
// messages inside the asked span (its include flags kept), nearest to the begin time first, at
// most the asked count, with the more flag set when the span holds more.
LcHandler history_server(std::vector<proto::MessageListItem> history);

// A roaming reply (39): the code, the listed messages in the given order, the more flag.
std::string roaming_reply(std::uint32_t code, const std::vector<proto::MessageListItem>& messages,
                          bool has_more);

// A context reply (22): the code, the listed messages in the given order, the message id.
std::string context_reply(std::uint32_t code, const std::vector<proto::MessageListItem>& messages,
                          const std::string& msg_id);

// An offline-file list reply (40): the code, the files in the given order, the more flag.
std::string offline_files_reply(std::uint32_t code, const std::vector<proto::OfflineFile>& files,
                                bool has_more);

}  // namespace loopback

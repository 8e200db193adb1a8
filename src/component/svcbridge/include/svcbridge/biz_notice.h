#pragma once

// Business notices: chat messages whose content is a business JSON text become notice records
// of the global data's notice centre; two events ("version-upgrade", "change_biz_type_group")
// the module handles itself. Each message or page runs on the module's notice worker.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <rapidjson/document.h>
#include <string>

#include "interface/pub/chat_message.h"

namespace qel::pub {

using BizMessageList = std::list<std::shared_ptr<parlo::types::MessageItem>>;
// Reads a stored message's extend data (UTF-8 bytes) by message id.
using ExtendDataReader = std::function<std::string(const std::wstring& msgId)>;

// A message received live, found by the synchronised-message handler or listed with the session
// list: queued to the notice worker; returns at once.
void doBizNotice(std::shared_ptr<ChatMessageImpl> pMsg);
// One page of business-notice history answering request `reqid`; `isEvent` says what the page
// holds when no message of it could be handled. Queued to the notice worker; returns at once.
void doBizNotices(std::shared_ptr<BizMessageList> messages, std::uint32_t reqid, bool isEvent);

// The worker's steps, on the calling thread.
void RunBizNotice(const std::shared_ptr<ChatMessageImpl>& pMsg);
void RunBizNotices(const BizMessageList& messages, std::uint32_t reqid, bool isEvent,
                   const ExtendDataReader& readExtendData);
void OnClientVersionUpdate(const rapidjson::Value& data);
void OnChangeBizTypeGroup(const rapidjson::Value& data);

// `sendTime` of a notice (seconds) in the records' unit, held within the 64-bit range.
std::int64_t NoticeTime(std::int64_t seconds);

}  // namespace qel::pub

#pragma once

// The objects of the message-history events of the SDK bridge. They declare no operation:
// plug-ins read the members after the base directly, so their order and widths are the
// contract. Each starts with one reference, which goes to the host with its event.

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "interface/interface_base.h"
#include "parlo/types/history.h"
#include "parlo/types/message.h"

namespace qel::pub {

using MessageItemList = std::list<std::shared_ptr<parlo::types::MessageItem>>;

// Implements the base operations every object below shares: its name and no other interface.
template <class Interface>
class RecordPayload : public Interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return Interface::interface_name; }
};

class IGetMsgRecordInfo : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IGetMsgRecordInfo";
};
class IMsgImageRecordInfo : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IMsgImageRecordInfo";
};
class IGetMsgTocalInfo : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IGetMsgTocalInfo";
};
class IRoamingMessages : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IRoamingMessages";
};
class IOfflineFiles : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IOfflineFiles";
};
class IRevokeMessage : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IRevokeMessage";
};
class IExtendDataResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IExtendDataResult";
};

// A history page or a local search's matches.
class GetMsgRecordInfoImpl : public RecordPayload<IGetMsgRecordInfo> {
public:
    int32_t code = 0;  // 0 in search results
    MessageItemList messages;
    bool hasMore = false;
    std::wstring msg;  // empty in search results
};

class MsgImageRecordInfoImpl : public RecordPayload<IMsgImageRecordInfo> {
public:
    std::list<parlo::types::ImageRecord> images;
    bool hasMore = false;
    bool front = false;  // the request's direction
};

// A search's counts per session.
class GetMsgTocalInfoImpl : public RecordPayload<IGetMsgTocalInfo> {
public:
    std::list<parlo::types::SessionMessageCount> totals;
    int32_t total = 0;
};

// Server-side messages, oldest first.
class RoamingMessagesImpl : public RecordPayload<IRoamingMessages> {
public:
    MessageItemList messages;
    bool hasMore = false;  // always false for a context
};

class OfflineFilesImpl : public RecordPayload<IOfflineFiles> {
public:
    bool hasMore = false;
    std::list<parlo::types::OfflineFileRecord> files;
};

class RevokeMessageImpl : public RecordPayload<IRevokeMessage> {
public:
    std::wstring msgId;
    int64_t param = 0;  // the caller's value given with the recall
    uint32_t reqid = 0;
    int32_t code = 0;
    std::wstring msg;
};

class ExtendDataResultImpl : public RecordPayload<IExtendDataResult> {
public:
    std::wstring msgId;
    std::string extendData;  // UTF-8
};

}  // namespace qel::pub

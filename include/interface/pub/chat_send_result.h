#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// The outcome objects of one sent chat message (EVT_SEND_MESSAGE_SUCCESS / _FAILED). The chat
// plug-in reads the members by position; each text pointer points at a string embedded in the
// same object, which lives and dies with it and is never released on its own.
class IChatSendSuccess : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IChatSendSuccess";
};

class IChatSendFailed : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IChatSendFailed";
};

class ChatSendSuccessImpl : public IChatSendSuccess {
public:
    ChatSendSuccessImpl(uint32_t reqid, const std::wstring& id, uint64_t time)
        : requestId(reqid), serverTime(time) {
        msgIdText.assign(id.c_str());
    }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t requestId = 0;
    kx::istr* msgId = &msgIdText;
    uint64_t serverTime = 0;
    kx::str_impl msgIdText;
};

class ChatSendFailedImpl : public IChatSendFailed {
public:
    ChatSendFailedImpl(uint32_t reqid, const std::wstring& id, int32_t code, const std::wstring& text)
        : requestId(reqid), errorCode(code) {
        msgIdText.assign(id.c_str());
        errorMsgText.assign(text.c_str());
    }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t requestId = 0;
    kx::istr* msgId = &msgIdText;
    int32_t errorCode = 0;
    kx::istr* errorMessage = &errorMsgText;
    kx::str_impl msgIdText;
    kx::str_impl errorMsgText;
};

}  // namespace qel::pub

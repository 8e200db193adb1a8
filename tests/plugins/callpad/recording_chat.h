#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/talkpane_interface.h"
#include "null_chat.h"

namespace qel::callpad {

// The chat plug-in's interface, keeping the chats opened as "open type id" and the call messages
// as "audio|video peer own result time".
struct recording_chat final : null_chat {
    bool OpenChat(echat_type type, const wchar_t* id, int32_t, const wchar_t*) override {
        messages.push_back(L"open " + std::to_wstring(type) + L" " + (id ? id : L""));
        return true;
    }
    bool SendAudioCallRecord(echat_type, const wchar_t* peer, const wchar_t* own, int32_t result, int32_t time) override {
        return note(L"audio", peer, own, result, time);
    }
    bool SendVideoCallRecord(echat_type, const wchar_t* peer, const wchar_t* own, int32_t result, int32_t time) override {
        return note(L"video", peer, own, result, time);
    }

    bool note(const wchar_t* kind, const wchar_t* peer, const wchar_t* own, int32_t result, int32_t time) {
        messages.push_back(std::wstring(kind) + L" " + peer + L" " + own + L" " + std::to_wstring(result) + L" " +
                           std::to_wstring(time));
        return true;
    }
    std::vector<std::wstring> messages;
};

}  // namespace qel::callpad

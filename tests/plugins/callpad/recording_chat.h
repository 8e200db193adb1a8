#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/talkpane_interface.h"

namespace qel::callpad {

// The chat plug-in's interface, keeping the chats opened as "open type id" and the call messages
// as "audio|video peer own result time".
struct recording_chat final : talkpane::talkpane_interface {
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool OpenChat(echat_type type, const wchar_t* id, int32_t, const wchar_t*) override {
        messages.push_back(L"open " + std::to_wstring(type) + L" " + (id ? id : L""));
        return true;
    }
    void CloseChat(echat_type, const wchar_t*) override {}
    bool OpenTribeChat(echat_type, const wchar_t*, const wchar_t*) override { return false; }
    bool OpenChatBySearch(echat_type, const wchar_t*, const wchar_t*) override { return false; }
    bool SendAudioCallRecord(echat_type, const wchar_t* peer, const wchar_t* own, int32_t result, int32_t time) override {
        return note(L"audio", peer, own, result, time);
    }
    bool SendVideoCallRecord(echat_type, const wchar_t* peer, const wchar_t* own, int32_t result, int32_t time) override {
        return note(L"video", peer, own, result, time);
    }
    void ResetUnreadCount(echat_type, const wchar_t*) override {}
    void SendmeetroomCommand(const wchar_t*, uint32_t, uint32_t, int32_t, const wchar_t*, int32_t) override {}
    void ShareLink(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override {}
    bool DownloadUrlFile(const wchar_t*, std::wstring&, const wchar_t*, int32_t) override { return false; }
    void SendwebmeetUserDefineMsg(int32_t, int32_t) override {}
    void GetNotifyMsgText(std::shared_ptr<parlo::types::MessageItem>, std::wstring&) override {}

    bool note(const wchar_t* kind, const wchar_t* peer, const wchar_t* own, int32_t result, int32_t time) {
        messages.push_back(std::wstring(kind) + L" " + peer + L" " + own + L" " + std::to_wstring(result) + L" " +
                           std::to_wstring(time));
        return true;
    }
    std::vector<std::wstring> messages;
};

}  // namespace qel::callpad

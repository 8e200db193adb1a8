/*
 * Lets a test create a chat plug-in without any chat behind it, and a derived fake write just the
 * calls it checks. Since each method is marked override, a changed signature in the interface
 * stops the build here instead of leaving a fake that is never called.
 */
#pragma once

#include <memory>
#include <string>

#include "interface/talkpane_interface.h"

// Every operation of the chat plug-in answers "not done" (false, nothing filled in); a stand-in
// overrides the operations its test looks at.
class null_chat : public qel::talkpane::talkpane_interface {
public:
    // Frees nothing: the object's lifetime stays with whoever created it.
    void release() override {}
    // The out pointer keeps the value the caller gave it, so it means something only if that
    // caller set it beforehand.
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    bool OpenChat(qel::echat_type, const wchar_t*, int32_t, const wchar_t*) override { return false; }
    void CloseChat(qel::echat_type, const wchar_t*) override {}
    bool OpenTribeChat(qel::echat_type, const wchar_t*, const wchar_t*) override { return false; }
    bool OpenChatBySearch(qel::echat_type, const wchar_t*, const wchar_t*) override { return false; }
    bool SendAudioCallRecord(qel::echat_type, const wchar_t*, const wchar_t*, int32_t, int32_t) override {
        return false;
    }
    bool SendVideoCallRecord(qel::echat_type, const wchar_t*, const wchar_t*, int32_t, int32_t) override {
        return false;
    }
    void ResetUnreadCount(qel::echat_type, const wchar_t*) override {}
    void SendmeetroomCommand(const wchar_t*, uint32_t, uint32_t, int32_t, const wchar_t*, int32_t) override {}
    void ShareLink(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override {}
    // The string reference is not cleared either, so earlier text in it survives the call.
    bool DownloadUrlFile(const wchar_t*, std::wstring&, const wchar_t*, int32_t) override { return false; }
    void SendwebmeetUserDefineMsg(int32_t, int32_t) override {}
    void GetNotifyMsgText(std::shared_ptr<parlo::types::MessageItem>, std::wstring&) override {}
};

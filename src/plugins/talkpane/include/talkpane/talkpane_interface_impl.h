/*
 * Presents the plug-in's conversation features to other plug-ins as overrides of one abstract
 * interface, taking chat types and raw wide strings. The voice and video call-record operations
 * share one public worker, which tells them apart by a flag. Two event handlers for file actions
 * are held as members beside the interface calls and live as long as the object.
 */
#pragma once

#include <memory>
#include <string>
#include <uilib/event_center.h>

#include "interface/talkpane_interface.h"

namespace qel::talkpane {

// The one "talkpane_interface" object of the process: conversations opened and closed for other
// plug-ins, call records and meeting signals, link sharing and URL downloads. UI thread.
class talkpane_interface_impl : public talkpane_interface {
public:
    talkpane_interface_impl();
    ~talkpane_interface_impl() override;

    // Does nothing, so a caller's release never destroys the object, and holding the pointer does
    // not prolong its life either.
    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    bool OpenChat(echat_type chat_type, const wchar_t* session_id, int32_t content_tab,
                  const wchar_t* draft_text) override;
    void CloseChat(echat_type chat_type, const wchar_t* session_id) override;
    bool OpenTribeChat(echat_type chat_type, const wchar_t* tribe_id, const wchar_t* page_url) override;
    bool OpenChatBySearch(echat_type chat_type, const wchar_t* session_id, const wchar_t* key) override;
    // The result codes are those call_record_counts tests: a received record with result 1 counts
    // as unread, one with 0 or 2 does not.
    bool SendAudioCallRecord(echat_type chat_type, const wchar_t* session_id, const wchar_t* calling_id,
                             int32_t call_result, int32_t call_time) override;
    bool SendVideoCallRecord(echat_type chat_type, const wchar_t* session_id, const wchar_t* calling_id,
                             int32_t call_result, int32_t call_time) override;
    void ResetUnreadCount(echat_type chat_type, const wchar_t* session_id) override;
    void SendmeetroomCommand(const wchar_t* session_id, uint32_t meeting_id, uint32_t enterprise_id,
                             int32_t department_id, const wchar_t* picture_url, int32_t operation) override;
    void ShareLink(const wchar_t* first, const wchar_t* second, const wchar_t* third, const wchar_t* fourth,
                   const wchar_t* fifth) override;
    // `local_path` is a non-const reference, so the caller's string may be changed by the call.
    bool DownloadUrlFile(const wchar_t* url, std::wstring& local_path, const wchar_t* text,
                         int32_t flag) override;
    void SendwebmeetUserDefineMsg(int32_t video_id, int32_t op_code) override;
    // The message is taken by value, so the call holds its own reference until it returns.
    void GetNotifyMsgText(std::shared_ptr<parlo::types::MessageItem> message, std::wstring& text) override;

    // The call-record worker behind the two call-record operations.
    bool DoTestSendLinkMessage(bool voice, int32_t chat_type, const std::wstring& session_id,
                               const std::wstring& calling_id, int32_t call_result, int32_t call_time);

private:
    // Static, so it has no `this` to hand to the handler it returns; `mode` is its only input.
    static UiLib::EventHandler file_action(int32_t mode);

    UiLib::EventHandler on_file_receive_;
    UiLib::EventHandler on_file_save_as_;
};

// A call record counts as unread: received, and neither refused (0) nor answered (2).
bool call_record_counts(bool received, int32_t call_result);

}  // namespace qel::talkpane

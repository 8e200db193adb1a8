#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ferlo_host/process_work.h"
#include "uilib/types.h"

namespace ferlo {

// What the commands do, each a call into another part of the client; an empty one makes its
// command do nothing (a plug-in that is not there).
struct process_work_actions {
    // Command 3: the user id and name for the user cache (a user it already holds is kept), then
    // the chat with the id text.
    std::function<void(uint32_t id, const std::wstring& name)> cache_user;
    std::function<void(const std::wstring& user_id)> open_chat;
    std::function<void(const std::wstring& number)> voice_call;
    std::function<void(const std::wstring& user_id)> show_search_buddy;
    std::function<void(const std::wstring& ferlo_id)> video_call;
    // Command 8: the web configuration's value of a key, then the page with the enterprise id.
    std::function<std::wstring(const wchar_t* key)> web_url;
    std::function<void(const std::wstring& url, int64_t enterprise_id)> open_url;
    std::function<void()> show_update;
    std::function<void()> leave;
    std::function<void()> register_hotkeys;
    std::function<void(const std::wstring& title, const std::wstring& text, const std::wstring& pic_url,
                       const std::wstring& message_url, const std::wstring& from)>
        share_link;
    // Command 6: "user_id=<id>&user_name=<name>&face_img=<path>" of the signed-in user.
    std::function<std::wstring()> account_text;
};

// The main window's command records: those made from the command line wait for the first
// successful login (a call three seconds longer, on timer 4010), those from other processes run
// at once. UI thread only.
class process_work_runner {
public:
    static constexpr UiLib::UINT_PTR deferred_timer_id = 4010;
    static constexpr UiLib::UINT deferred_delay_ms = 3000;

    process_work_runner(UiLib::HWND window, process_work_actions actions);

    // Queues the record of a command-line argument (nothing for an unknown word).
    void parse_command_param(const std::wstring& argument);
    // After a successful login result: runs the waiting records, calls after timer 4010.
    void run_pending();
    // Timer 4010.
    void run_deferred();
    void do_process_work(const process_work_data* record);
    // WM_COPYDATA: a record of exactly 2060 bytes runs; anything else is dropped.
    void on_copy_data(UiLib::LPARAM lParam);

    std::size_t pending_count() const { return pending_.size(); }

private:
    void reply_account(const process_work_data& request);

    UiLib::HWND window_;
    process_work_actions actions_;
    std::vector<std::unique_ptr<process_work_data>> pending_;
    std::vector<std::unique_ptr<process_work_data>> deferred_;
    bool has_pending_ = false;
};

}  // namespace ferlo

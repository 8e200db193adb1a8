#include "ferlo_host/process_work_runner.h"

#include <cwchar>

#include "ferlo_host/command_line.h"
#include "interface/log_interface.h"
#include "uilib/dispatcher.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"

namespace ferlo {
namespace {

int32_t to_int(const std::wstring& text) {
    return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

// The value of a name after the first "?" (the share command's rule).
std::wstring query_value(const std::wstring& text, const wchar_t* name) {
    const std::size_t question = text.find(L'?');
    return get_url_param(question == std::wstring::npos ? L"" : text.substr(question + 1), name);
}

}  // namespace

process_work_runner::process_work_runner(UiLib::HWND window, process_work_actions actions)
    : window_(window), actions_(std::move(actions)) {}

void process_work_runner::parse_command_param(const std::wstring& argument) {
    // Phone numbers travel in the argument: only its length is logged.
    QEL_LOG_DEBUG(L"dlg_ferlo_main::parse_command_param(): param: %zu", argument.size());
    auto record = command_from_argument(argument);
    if (!record) return;
    pending_.push_back(std::make_unique<process_work_data>(*record));
    has_pending_ = true;
}

void process_work_runner::run_pending() {
    if (!has_pending_) return;
    deferred_.clear();
    // Taken first: a command may end the window, which must not find the list half-run.
    auto pending = std::move(pending_);
    pending_.clear();
    has_pending_ = false;
    for (auto& record : pending) {
        if (record->command == command_call) {
            deferred_.push_back(std::move(record));
        } else {
            do_process_work(record.get());
        }
    }
    if (!deferred_.empty()) UiLib::SetTimer(window_, deferred_timer_id, deferred_delay_ms);
}

void process_work_runner::run_deferred() {
    UiLib::KillTimer(window_, deferred_timer_id);
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& record : deferred) do_process_work(record.get());
}

void process_work_runner::on_copy_data(UiLib::LPARAM lParam) {
    const auto record = read_process_work(reinterpret_cast<const UiLib::COPYDATASTRUCT*>(lParam));
    if (record) do_process_work(&*record);
}

void process_work_runner::do_process_work(const process_work_data* record) {
    if (!record) return;
    const std::wstring text = process_work_text(*record);
    QEL_LOG_DEBUG(L"dlg_ferlo_main::do_process_work(): param: %zu", text.size());
    const auto value = [&](const wchar_t* name) { return get_url_param(text, name); };
    switch (record->command) {
        case command_chat: {
            const std::wstring user_id = value(L"user_id");
            if (user_id.empty() || to_int(value(L"inner_id")) == 0) return;
            if (actions_.cache_user)
                actions_.cache_user(static_cast<uint32_t>(to_int(user_id)), value(L"user_name"));
            if (actions_.open_chat) actions_.open_chat(user_id);
            return;
        }
        case command_call:
            if (const std::wstring number = value(L"phone_num"); !number.empty() && actions_.voice_call)
                actions_.voice_call(number);
            return;
        case command_add_buddy:
            if (actions_.show_search_buddy) actions_.show_search_buddy(value(L"user_id"));
            return;
        case command_account:
            reply_account(*record);
            return;
        case command_videocall:
            if (const std::wstring id = value(L"ferlo_id"); !id.empty() && actions_.video_call)
                actions_.video_call(id);
            return;
        case command_open_video_meeting: {
            const std::wstring url = actions_.web_url ? actions_.web_url(L"qel_motuc_sphs_url") : L"";
            const std::wstring enterprise = value(L"entId");
            if (url.empty()) {
                QEL_LOG_INFO(L"dlg_ferlo_main::do_process_work(): [webmeet], url[%ls] empty", url.c_str());
            } else if (enterprise.empty()) {
                QEL_LOG_INFO(L"dlg_ferlo_main::do_process_work(): [webmeet], entId empty");
            } else if (actions_.open_url) {
                actions_.open_url(url, to_int(enterprise));
            }
            return;
        }
        case command_show_update:
            if (actions_.show_update) actions_.show_update();
            return;
        case command_leave:
            if (actions_.leave) actions_.leave();
            return;
        case command_register_hotkeys:
            if (actions_.register_hotkeys) actions_.register_hotkeys();
            return;
        case command_share_link: {
            if (!actions_.share_link) return;
            // Runs after the sender was released, so the share dialog does not hold it.
            auto share = actions_.share_link;
            UiLib::Dispatcher::Post([share, text] {
                share(query_value(text, L"title"), query_value(text, L"text"), query_value(text, L"pic_url"),
                      query_value(text, L"message_url"), query_value(text, L"from"));
            });
            return;
        }
        default:
            return;
    }
}

void process_work_runner::reply_account(const process_work_data& request) {
    if (!actions_.account_text) return;
    const UiLib::HWND published = UiLib::GetPublishedHandle(window_);
    process_work_data reply =
        make_process_work(command_account, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(published)),
                          actions_.account_text());
    UiLib::COPYDATASTRUCT data{0, sizeof reply, &reply};
    UiLib::SendMessage(reinterpret_cast<UiLib::HWND>(static_cast<uintptr_t>(request.sender)),
                       UiLib::WM_COPYDATA, reinterpret_cast<UiLib::WPARAM>(window_),
                       reinterpret_cast<UiLib::LPARAM>(&data));
}

}  // namespace ferlo

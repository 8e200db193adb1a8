#include "client_check.h"
#include "client_launch.h"
#include "framework/text.h"
#include "guarded.h"
#include "uilib/window.h"
#include "web_log.h"
#include "web_task.h"
#include "webapi/result_codes.h"

namespace webapi {

CWebTask::CWebTask()
    : printer_platform_(MakeSystemPrinterPlatform()), printer_settings_(PrinterSettings::Read()) {
    worker_ = std::thread([this] { WorkerThread(); });
}

CWebTask::~CWebTask() {
    Stop();
}

void CWebTask::SetPrinterPlatform(std::unique_ptr<PrinterPlatform> platform, PrinterSettings settings) {
    printer_platform_ = std::move(platform);
    printer_settings_ = std::move(settings);
}

int CWebTask::RequestTaskData(UiLib::HWND result_window, UiLib::UINT result_message,
                              const wchar_t* task_link) {
    {
        std::lock_guard guard(mutex_);
        if (stopping_) return WEBAPI_FAILED;
    }
    if (busy_.load()) return WEBAPI_BUSY;
    state_.store(0);
    result_window_.store(result_window);
    result_message_.store(result_message);
    if (!task_link || !*task_link) return WEBAPI_EMPTY_LINK;
    if (!result_window || !result_message) return WEBAPI_NO_TARGET;

    std::string link = qel::kx::utility::wide_to_utf8(task_link);
    while (!link.empty() && link.front() == '"') link.erase(0, 1);
    while (!link.empty() && link.back() == '"') link.pop_back();
    SetTaskLink(link);
    if (params_.empty() || base_url_.empty()) return WEBAPI_EMPTY_LINK;

    busy_.store(1);
    {
        std::lock_guard guard(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
    return WEBAPI_OK;
}

void CWebTask::WorkerThread() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return requested_ || stopping_; });
            if (stopping_) return;
            requested_ = false;
        }
        int result = WEBAPI_FAILED;
        try {
            result = FetchTaskData();
        } catch (...) {
            result = WEBAPI_FAILED;
        }
        // The task data is in place before the message goes, and the busy flag falls only after it.
        if (result == WEBAPI_OK) state_.store(1);
        const UiLib::HWND window = result_window_.load();
        const UiLib::UINT message = result_message_.load();
        if (window && message) UiLib::PostMessage(window, message, 1, result);
        busy_.store(0);
    }
}

int CWebTask::Stop() {
    {
        std::lock_guard guard(mutex_);
        if (stopping_) return 0;
        stopping_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
    return 1;
}

int CWebTask::CheckClient(int* state) {
    if (!HasTaskData()) return WEBAPI_NO_TASK_DATA;
    if (!state) return WEBAPI_FAILED;
    return Guarded([&] { return webapi::CheckClient(task_data_, *state); });
}

int CWebTask::CheckVirtualPrinter(int* platform_code) {
    if (!HasTaskData()) return WEBAPI_NO_TASK_DATA;
    if (!platform_code) return WEBAPI_FAILED;
    return Guarded([&] {
        return webapi::CheckVirtualPrinter(task_data_, *platform_code, *printer_platform_, printer_settings_);
    });
}

int CWebTask::CheckPassword() {
    if (!HasTaskData()) return WEBAPI_NO_TASK_DATA;
    return Guarded([&] { return webapi::CheckPassword(task_data_); });
}

int CWebTask::JoinSession(const wchar_t* password) {
    if (!HasTaskData()) return WEBAPI_NO_TASK_DATA;
    try {
        const Json::Value& j09 = task_data_.isObject() ? task_data_["J09"] : Json::Value::nullSingleton();
        if (!HasMembers(j09)) return WEBAPI_BAD_TASK_DATA;
        if (IsWrongPassword(j09, password)) return WEBAPI_WRONG_PASSWORD;
        return LaunchClient(Json::Value(j09));
    } catch (...) {
        WEBAPI_LOG_ERROR(L"%ls Exception : %X", L"J09", 0u);
        return WEBAPI_FAILED;
    }
}

}  // namespace webapi

#pragma once

#include <atomic>
#include <condition_variable>
#include <json/value.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "task_link.h"
#include "uilib/types.h"
#include "virtual_printer.h"

// The meeting's task data as the web-session server hands it out.
namespace webapi {

class WinHttpClient;

// The service key holding the exchange's initialisation vector (16 characters), which the
// web-session server uses as well.
inline constexpr const char* kExchangeVectorKey = "webapi_exchange_vector";

// The library's one task object: a worker thread fetches the task data of a request and posts the
// outcome to the caller's window; the checks and the join read the task data once a request
// succeeded. The busy flag and the task-data state are the whole protocol between the caller's
// thread and the worker.
class CWebTask {
public:
    CWebTask();
    ~CWebTask();
    CWebTask(const CWebTask&) = delete;
    CWebTask& operator=(const CWebTask&) = delete;

    // WEBAPI_OK accepted (the result message follows: wParam 1, lParam the code), WEBAPI_BUSY,
    // WEBAPI_EMPTY_LINK, WEBAPI_NO_TARGET; WEBAPI_FAILED once the task was stopped.
    int RequestTaskData(UiLib::HWND result_window, UiLib::UINT result_message, const wchar_t* task_link);
    // The exports' checks; each WEBAPI_NO_TASK_DATA (out-value untouched) until a request
    // succeeded, WEBAPI_FAILED for a null out-pointer.
    int CheckClient(int* state);
    int CheckVirtualPrinter(int* platform_code);
    int CheckPassword();
    // Checks the password and runs the join dialog on the calling thread (the UI thread).
    int JoinSession(const wchar_t* password);
    // Ends the worker; later requests give WEBAPI_FAILED. 1 when it ended the worker, 0 when
    // there was nothing to end.
    int Stop();

    // What the printer check asks (tests give their own).
    void SetPrinterPlatform(std::unique_ptr<PrinterPlatform> platform, PrinterSettings settings);

    // Fetches the task data of the held link: a key from the first answer's cookie, then the
    // encrypted ids posted as a form and the answer decrypted. On success the task data is replaced.
    // A result code: WEBAPI_OK, 150 to 154 or 180 to 185.
    int FetchTaskData();

    // Splits `link` into the held base URL (trailing "/" removed) and parameters.
    void SetTaskLink(const std::string& link);

    const std::wstring& base_url() const { return base_url_; }
    const ParamMap& params() const { return params_; }
    const Json::Value& task_data() const { return task_data_; }

private:
    void WorkerThread();
    bool HasTaskData() const { return state_.load() == 1; }

    int read_reply(const WinHttpClient& client, const std::string& body, const std::string& key,
                   const std::string& vector);

    ParamMap params_;
    std::wstring base_url_;
    Json::Value task_data_;

    std::atomic<int> busy_{0};
    std::atomic<int> state_{0};
    std::atomic<UiLib::HWND> result_window_{nullptr};
    std::atomic<UiLib::UINT> result_message_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    std::thread worker_;
    std::unique_ptr<PrinterPlatform> printer_platform_;
    PrinterSettings printer_settings_;
};

// The answer header for a log line: every cookie's value replaced by its length.
std::wstring HeaderForLog(const std::wstring& header);

}  // namespace webapi

/*
 * Exposes the library's C functions and forwards most of them to one shared task object. A static
 * object creates that task on load and stops and deletes it on unload. Calls to the task pass
 * through Guarded, so an exception becomes a result code instead of crossing the C boundary.
 */
#include "client_launch.h"
#include "guarded.h"
#include "web_log.h"
#include "web_task.h"
#include "webapi/result_codes.h"
#include "webapi/webapi.h"

namespace {

// The library's start: the log first, then the one task object with its worker.
webapi::CWebTask& task() {
    // Built once, on first use, even if several threads arrive together.
    static webapi::CWebTask* const instance = [] {
        webapi::InitLog();
        return new webapi::CWebTask;
    }();
    return *instance;
}

// Started when the library is loaded, ended (its worker joined) when it is unloaded.
struct LibraryLifetime {
    LibraryLifetime() { task(); }
    ~LibraryLifetime() {
        webapi::CWebTask* instance = &task();
        // WebAPI_Release may already have called Stop, so Stop has to accept a second call.
        instance->Stop();
        delete instance;
        webapi::ReapEndedClients();
    }
} library_lifetime;

}  // namespace

extern "C" {

int WebAPI_RequestTaskData(UiLib::HWND resultWindow, unsigned resultMessage, const wchar_t* taskLink) {
    return webapi::Guarded([&] { return task().RequestTaskData(resultWindow, resultMessage, taskLink); });
}

int WebAPI_GetRequestResult(wchar_t* result) {
    if (result) result[0] = L'\0';
    return 0;
}

int WebAPI_CheckClient(int* clientState) {
    return webapi::Guarded([&] { return task().CheckClient(clientState); });
}

int WebAPI_CheckVirtualPrinter(int* platform) {
    return webapi::Guarded([&] { return task().CheckVirtualPrinter(platform); });
}

int WebAPI_CheckPassword() {
    return webapi::Guarded([&] { return task().CheckPassword(); });
}

int WebAPI_JoinSession(const wchar_t* password) {
    return webapi::Guarded([&] { return task().JoinSession(password); });
}

int WebAPI_Release() {
    return webapi::Guarded([&] { return task().Stop(); });
}
}

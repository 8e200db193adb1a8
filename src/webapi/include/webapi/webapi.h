#pragma once

#include "uilib/types.h"

// The web-session exports of libQVWebAPI.so: plain C functions returning the codes of
// webapi/result_codes.h. Texts are wide and owned by the caller; out-values are the caller's ints.
// Call order: WebAPI_RequestTaskData and wait for the result message (wParam 1, lParam the code);
// on WEBAPI_OK the checks in any order; WebAPI_JoinSession on the UI thread; WebAPI_Release once
// before unloading.
extern "C" {

#define WEBAPI_EXPORT __attribute__((visibility("default")))

WEBAPI_EXPORT int WebAPI_RequestTaskData(UiLib::HWND resultWindow, unsigned resultMessage,
                                         const wchar_t* taskLink);
// Always an empty text and 0; the buffer holds at least 256 characters.
WEBAPI_EXPORT int WebAPI_GetRequestResult(wchar_t* result);
WEBAPI_EXPORT int WebAPI_CheckClient(int* clientState);
WEBAPI_EXPORT int WebAPI_CheckVirtualPrinter(int* platform);
WEBAPI_EXPORT int WebAPI_CheckPassword();
WEBAPI_EXPORT int WebAPI_JoinSession(const wchar_t* password);
WEBAPI_EXPORT int WebAPI_Release();
}

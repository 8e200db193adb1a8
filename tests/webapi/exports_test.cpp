/*
 * Loads the built shared library at run time and drives it only through its exported functions.
 * One long case walks through the library's states in order: no request yet, refused requests, one
 * request in flight, a failed result and the released library. The state lives inside the library
 * and carries over from step to step, so the steps cannot be reordered. Results arrive as window
 * messages, while the loopback peer shows which requests really went out.
 */
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

#include "hang_guard.h"
#include "peers/loopback/http_peer.h"
#include "result_window.h"
#include "webapi/result_codes.h"
#include "webapi/webapi.h"
#include "webapi_fixture.h"
#include "test_folders.h"

namespace {

// The windows are created with this number and the requests pass it on, so the result of a request
// arrives under it. A request with 0 in its place is refused.
constexpr UiLib::UINT kResultMessage = 0xC124;

// The library as webmeet loads it, with its seven exports looked up by name.
struct Library {
    // Must stay the first member: the initializers below call get(), which needs the handle, and
    // members are initialized in order of declaration. RTLD_NOW makes an unresolved function
    // symbol fail the load here instead of at a later call.
    void* handle = dlopen(test_folders::dist("/bin/libQVWebAPI.so"), RTLD_NOW | RTLD_LOCAL);
    template <typename Function>
    Function* get(const char* name) const {
        return reinterpret_cast<Function*>(dlsym(handle, name));
    }
    decltype(&WebAPI_RequestTaskData) request =
        get<decltype(WebAPI_RequestTaskData)>("WebAPI_RequestTaskData");
    decltype(&WebAPI_GetRequestResult) result =
        get<decltype(WebAPI_GetRequestResult)>("WebAPI_GetRequestResult");
    decltype(&WebAPI_CheckClient) check_client = get<decltype(WebAPI_CheckClient)>("WebAPI_CheckClient");
    decltype(&WebAPI_CheckVirtualPrinter) check_printer =
        get<decltype(WebAPI_CheckVirtualPrinter)>("WebAPI_CheckVirtualPrinter");
    decltype(&WebAPI_CheckPassword) check_password =
        get<decltype(WebAPI_CheckPassword)>("WebAPI_CheckPassword");
    decltype(&WebAPI_JoinSession) join = get<decltype(WebAPI_JoinSession)>("WebAPI_JoinSession");
    decltype(&WebAPI_Release) release = get<decltype(WebAPI_Release)>("WebAPI_Release");

    ~Library() {
        if (handle) dlclose(handle);
    }
};

TEST(WebApiExports, TheTableOfRefusalsAndABusyRequest) {
    TempFolder data("XDG_DATA_HOME");
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::scripted_answer held;
    held.held = true;
    peer.script("/ws/interactions/getDummy.jsp", held);
    webapi_test::ResultWindow first(kResultMessage);
    webapi_test::ResultWindow second(kResultMessage);

    // Declared after the peer and the windows, so it is destroyed before them and the library is
    // unloaded while they still exist.
    Library library;
    ASSERT_TRUE(library.handle) << dlerror();
    ASSERT_TRUE(library.request && library.result && library.check_client && library.check_printer &&
                library.check_password && library.join && library.release);

    // Before any request: 3, out-values untouched.
    int state = 77;
    int platform = 88;
    EXPECT_EQ(library.check_client(&state), webapi::WEBAPI_NO_TASK_DATA);
    EXPECT_EQ(library.check_printer(&platform), webapi::WEBAPI_NO_TASK_DATA);
    EXPECT_EQ(state, 77);
    EXPECT_EQ(platform, 88);
    EXPECT_EQ(library.check_password(), webapi::WEBAPI_NO_TASK_DATA);
    EXPECT_EQ(library.join(L""), webapi::WEBAPI_NO_TASK_DATA);
    wchar_t text[256] = L"old";
    EXPECT_EQ(library.result(text), 0);
    EXPECT_EQ(text[0], L'\0');

    const std::wstring link = widen(peer.url("/ws") + "?Session=abc&UserID=7&Lang=zh_CN");
    // The link is checked before the window: with both missing the answer is WEBAPI_EMPTY_LINK. A
    // link without a query counts as empty too.
    const struct {
        UiLib::HWND window;
        const wchar_t* link;
        int result;
    } refusals[] = {
        {first.GetHWND(), L"", webapi::WEBAPI_EMPTY_LINK},
        {first.GetHWND(), nullptr, webapi::WEBAPI_EMPTY_LINK},
        {nullptr, L"", webapi::WEBAPI_EMPTY_LINK},
        {nullptr, link.c_str(), webapi::WEBAPI_NO_TARGET},
        {first.GetHWND(), L"http://127.0.0.1/ws", webapi::WEBAPI_EMPTY_LINK},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(library.request(refusal.window, kResultMessage, refusal.link), refusal.result);
    EXPECT_EQ(library.request(first.GetHWND(), 0, link.c_str()), webapi::WEBAPI_NO_TARGET);

    // The key request is held: a second request is refused and changes nothing.
    ASSERT_EQ(library.request(first.GetHWND(), kResultMessage, link.c_str()), webapi::WEBAPI_OK);
    // Once the peer has seen the key request, the first request is surely in flight, so the busy
    // answer below does not depend on timing.
    ASSERT_TRUE(peer.wait_for_requests(1, hang_guard::limit(std::chrono::seconds(10))));
    EXPECT_EQ(library.request(second.GetHWND(), kResultMessage, link.c_str()), webapi::WEBAPI_BUSY);
    peer.release_held();
    const auto& received = first.wait_for(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].wparam, 1u);
    EXPECT_EQ(received[0].lparam, webapi::WEBAPI_KEY_FAILED);  // the held answer set no cookie
    EXPECT_TRUE(second.received().empty());
    EXPECT_EQ(library.check_client(&state), webapi::WEBAPI_NO_TASK_DATA);

    // The first release gives 1 and a repeated one 0. After it even a well-formed request fails.
    EXPECT_EQ(library.release(), 1);
    EXPECT_EQ(library.request(first.GetHWND(), kResultMessage, link.c_str()), webapi::WEBAPI_FAILED);
    EXPECT_EQ(library.release(), 0);
    // Still the one key request: without a key no data request followed, and the refused, busy and
    // late calls never reached the server.
    EXPECT_EQ(peer.requests().size(), 1u);
}

}  // namespace

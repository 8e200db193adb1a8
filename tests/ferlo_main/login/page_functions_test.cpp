// The QR-code page's functions: their JSON answers, and the caller check that keeps the token,
// the client identity and the login form for the top frame of the configured page's origin.
#include "page_functions_test.h"

#include "ferlo_host/login_page_functions.h"

using namespace ferlo;

TEST(PageFunctions, AnswersAreCompactJsonInTheirMemberOrder) {
    EXPECT_EQ(make_error_json(202, L"程序内部异常"), L"{\"code\":202,\"descript\":\"程序内部异常\"}");
    EXPECT_EQ(
        make_success_json({{"userId", L"10087"}, {"hashKey", L"k\"1"}, {"token", L""}}),
        L"{\"code\":200,\"responseData\":{\"userId\":\"10087\",\"hashKey\":\"k\\\"1\",\"token\":\"\"}}");
}

TEST(PageFunctions, OnlyTheTopFrameOfThePagesOriginIsTheCaller) {
    const std::wstring page = L"http://127.0.0.1:8080/qr/index.html";
    const struct {
        const wchar_t* origin;
        bool main_frame;
        bool admitted;
    } cases[] = {{L"http://127.0.0.1:8080", true, true},  {L"http://127.0.0.1:8080", false, false},
                 {L"http://127.0.0.1:8081", true, false}, {L"https://127.0.0.1:8080", true, false},
                 {L"http://localhost:8080", true, false}, {L"", true, false}};
    for (const auto& c : cases) {
        const auto arguments = UiLib::CefListValue::Create();
        arguments->SetCaller(c.origin, c.main_frame);
        EXPECT_EQ(called_by_page(*arguments, page), c.admitted)
            << page_test::narrow(c.origin) << c.main_frame;
    }
    const auto arguments = UiLib::CefListValue::Create();
    arguments->SetCaller(L"http://127.0.0.1:8080", true);
    EXPECT_FALSE(called_by_page(*arguments, L"")) << "no page configured: nobody";
}

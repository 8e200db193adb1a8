// Page functions: what a service page's call brings to the handler and back, and that other
// frames neither see the functions nor reach them with forged requests.
#include <QString>
#include <uitest/ui_driver.h>

#include "browser_fixture.h"
#include "qelcef/page.h"

namespace {

struct call_record {
    UiLib::CefListValueRef args;
    std::wstring origin;
    bool main_frame = false;
};

class BridgeTest : public BrowserTest {
protected:
    // Registers "f", answering int 7, and records each call.
    void add_f(UiLib::CCefBrowserUI* web) {
        ASSERT_TRUE(
            web->AddScriptInvoke(L"f", [this](UiLib::CefListValueRef args, UiLib::CefScriptRetValue& ret) {
                calls.push_back({args, args->GetCallerOrigin(), args->IsCallerMainFrame()});
                ret.type = 2;
                ret.iValue = 7;
            }));
    }
    std::wstring service_origin() const {
        return QString::fromStdString("http://127.0.0.1:" + std::to_string(peer().port())).toStdWString();
    }

    std::vector<call_record> calls;
};

TEST_F(BridgeTest, ServicePageCallsArriveTypedWithTheirOriginAndCallbacksGetTheResult) {
    serve("/svc.html", R"(<html><body><script>
      external.f(1, "x", true, function(v) { document.title = 'cb:' + JSON.stringify(v); });
      external.f(1, [2, "x"], new Date(1500), null, function() {}, 2.5);
    </script></body></html>)");
    auto window = open_page();
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    add_f(web);
    ASSERT_TRUE(web->LoadUrl(service_url("/svc.html").c_str()));
    ASSERT_TRUE(wait_title(L"cb:7"));
    ASSERT_TRUE(uitest::pump_until([&] { return calls.size() == 2; }, 15000));

    // The two calls may arrive in either order.
    const bool in_order = calls[0].args->GetSize() == 3;
    const call_record& first = in_order ? calls[0] : calls[1];
    const call_record& second = in_order ? calls[1] : calls[0];
    ASSERT_EQ(first.args->GetSize(), 3u);
    EXPECT_EQ(first.args->GetType(0), UiLib::VTYPE_INT);
    EXPECT_EQ(first.args->GetInt(0), 1);
    EXPECT_EQ(first.args->GetString(1), L"x");
    EXPECT_EQ(first.args->GetType(2), UiLib::VTYPE_BOOL);
    EXPECT_TRUE(first.args->GetBool(2));
    EXPECT_EQ(first.origin, service_origin());
    EXPECT_TRUE(first.main_frame);

    // Null and the function in the middle are skipped; the date is seconds since the epoch.
    ASSERT_EQ(second.args->GetSize(), 4u);
    EXPECT_EQ(second.args->GetInt(0), 1);
    ASSERT_EQ(second.args->GetType(1), UiLib::VTYPE_LIST);
    const UiLib::CefListValueRef nested = second.args->GetList(1);
    ASSERT_EQ(nested->GetSize(), 2u);
    EXPECT_EQ(nested->GetType(0), UiLib::VTYPE_INT);
    EXPECT_EQ(nested->GetInt(0), 2);
    EXPECT_EQ(nested->GetString(1), L"x");
    EXPECT_EQ(second.args->GetType(2), UiLib::VTYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(second.args->GetDouble(2), 1.5);
    EXPECT_EQ(second.args->GetType(3), UiLib::VTYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(second.args->GetDouble(3), 2.5);
}

TEST_F(BridgeTest, ForeignPagesAndCrossOriginFramesGetNoFunctionsAndForgedCallsReachNoHandler) {
    auto window = open_page();
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    add_f(web);
    const std::string token = narrow(web->GetClientHandler()->GetBrowser()->bridge_token());
    // A forged call with the page's own token, from a page of another host.
    const std::string forge =
        "fetch('qelinvoke://call/?' + encodeURIComponent(JSON.stringify({token: '" + token +
        "', name: 'f', args: [], main: true, cb: true})))"
        ".then(function(r) { return r.text(); }).then(function(t) { report('answered:' + t); },"
        " function() { report('refused'); });";
    serve("/foreign.html",
          "<html><body><script>function report(t) { document.title = typeof window.external.f + ':' + t; }" +
              forge + "</script></body></html>");
    ASSERT_TRUE(web->LoadUrl(foreign_url("/foreign.html").c_str()));
    ASSERT_TRUE(wait_title(L"undefined:refused"));

    // A service page holding a frame of another host: the frame sees no function and its forged
    // call is refused; the page itself has the function.
    serve(
        "/frame.html",
        "<html><body><script>function report(t) { parent.postMessage(typeof window.external.f + ':' + t, '*'); }" +
            forge + "</script></body></html>");
    serve("/outer.html",
          "<html><body><script>window.onmessage = function(e) { document.title = typeof window.external.f + "
          "'/' + e.data; };</script><iframe src='" +
              narrow(foreign_url("/frame.html")) + "'></iframe></body></html>");
    ASSERT_TRUE(web->LoadUrl(service_url("/outer.html").c_str()));
    ASSERT_TRUE(wait_title(L"function/undefined:refused"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(BridgeTest, NamesAreTheControlsOwnAndTheFirstRegistrationWins) {
    auto first = open_page();
    auto second = open_page();
    ASSERT_TRUE(first->web() && second->web());
    std::vector<std::wstring> ran;
    ASSERT_TRUE(
        first->web()->AddScriptInvoke(L"g", [&](UiLib::CefListValueRef, UiLib::CefScriptRetValue& ret) {
            ran.push_back(L"first");
            ret.type = 3;
            ret.strValue = L"one";
        }));
    EXPECT_FALSE(first->web()->AddScriptInvoke(
        L"g", [&](UiLib::CefListValueRef, UiLib::CefScriptRetValue&) { ran.push_back(L"again"); }));
    EXPECT_FALSE(
        first->web()->AddScriptInvoke(L"", [](UiLib::CefListValueRef, UiLib::CefScriptRetValue&) {}));
    serve("/g.html",
          "<html><body><script>document.title = typeof window.external.g + ':' + "
          "typeof window.external.setClipboardText; if (window.external.g) external.g(function(v) "
          "{ document.title = 'g:' + v; });</script></body></html>");
    RecordingHandler other;
    second->web()->SetEventHandler(&other);
    ASSERT_TRUE(second->web()->LoadUrl(service_url("/g.html").c_str()));
    ASSERT_TRUE(uitest::pump_until([&] { return other.last_title() == L"undefined:function"; }, 15000));
    ASSERT_TRUE(first->web()->LoadUrl(service_url("/g.html").c_str()));
    ASSERT_TRUE(wait_title(L"g:one"));
    EXPECT_EQ(ran, std::vector<std::wstring>{L"first"});
    second->web()->SetEventHandler(nullptr);
}

TEST_F(BridgeTest, PickerCallsRunLaterAndStillAnswerTheirCallback) {
    auto window = open_page();
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(web->AddScriptInvoke(L"tolvs_chooseUsers",
                                     [&](UiLib::CefListValueRef, UiLib::CefScriptRetValue& ret) {
                                         ret.type = 1;
                                         ret.bValue = true;
                                     }));
    serve("/pick.html",
          "<html><body><script>external.tolvs_chooseUsers(function(v) { document.title = 'picked:' + v; });"
          "</script></body></html>");
    ASSERT_TRUE(web->LoadUrl(service_url("/pick.html").c_str()));
    ASSERT_TRUE(wait_title(L"picked:true"));
}

TEST_F(BridgeTest, AHeldCallIsAnsweredOnceLaterWhileOtherCallsAreAnsweredMeanwhile) {
    serve("/held.html", R"(<html><body><script>
      var seen = [];
      function note(v) { seen.push(v); document.title = seen.join(','); }
      external.slow(note);
      setTimeout(function() { external.f(note); }, 50);
    </script></body></html>)");
    auto window = open_page();
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    add_f(web);
    UiLib::CefScriptReply reply;
    ASSERT_TRUE(
        web->AddScriptInvoke(L"slow", [&](UiLib::CefListValueRef args, UiLib::CefScriptRetValue& ret) {
            reply = args->HoldReply();
            ret.type = 2;  // dropped: the call is held
            ret.iValue = 1;
        }));
    ASSERT_TRUE(web->LoadUrl(service_url("/held.html").c_str()));
    ASSERT_TRUE(wait_title(L"7"));
    ASSERT_TRUE(reply);

    UiLib::CefScriptRetValue later;
    later.type = 3;
    later.strValue = L"late";
    reply(later);
    reply(later);  // a second answer goes nowhere
    ASSERT_TRUE(wait_title(L"7,late"));
    // A note the page takes after the answers: a second answer would stand before it.
    ASSERT_TRUE(web->ExecuteJavaScript(L"note('end');"));
    EXPECT_TRUE(wait_title(L"7,late,end")) << testing::PrintToString(handler.last_title());
}

TEST_F(BridgeTest, AnAnswerAfterThePageClosedGoesNowhere) {
    serve("/held_close.html", R"(<html><body><script>external.slow(function() {});</script></body></html>)");
    auto window = open_page();
    UiLib::CCefBrowserUI* web = window->web();
    ASSERT_NE(web, nullptr);
    UiLib::CefScriptReply reply;
    ASSERT_TRUE(web->AddScriptInvoke(
        L"slow", [&](UiLib::CefListValueRef args, UiLib::CefScriptRetValue&) { reply = args->HoldReply(); }));
    ASSERT_TRUE(web->LoadUrl(service_url("/held_close.html").c_str()));
    ASSERT_TRUE(uitest::pump_until([&] { return static_cast<bool>(reply); }, 15000));
    window.reset();
    UiLib::CefScriptRetValue result;
    result.type = 2;
    reply(result);
    EXPECT_FALSE(UiLib::CefListValue::Create()->HoldReply()) << "a list of no page call holds nothing";
}

}  // namespace

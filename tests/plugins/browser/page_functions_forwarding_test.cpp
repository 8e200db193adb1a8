// Page functions that forward to other plug-ins (chats, cards, people, phone, directory,
// conferences, web meetings), from real pages: each row is a page's call, the call the stand-in
// recorded and the page's answer.
#include <QString>
#include <algorithm>
#include <peers/loopback/http_peer.h>
#include <peers/loopback/meeting_page_server.h>

#include "page_bridge_fixture.h"
#include "qel_browser/script_call.h"
#include "plugin_recorders.h"

namespace browser_test {

namespace {

// The rows' argument lists with each SIGNED({...}) written out as a JSON text with the grant.
std::string signed_arguments(const std::string& arguments) {
    std::string out = arguments;
    for (size_t at; (at = out.find("SIGNED(")) != std::string::npos;) {
        const size_t end = out.find(')', at);
        const std::string fields = out.substr(at + 7, end - at - 7);
        out.replace(at, end - at + 1,
                    "JSON.stringify(Object.assign({signature: 'tok-fwd'}, " + (fields.empty() ? "{}" : fields) +
                        "))");
    }
    return out;
}

class PageForwarding : public PageBridge {
protected:
    void SetUp() override {
        recorders_ = std::make_unique<plugin_recorders>(bridge().host());
        grant("tok-fwd", 200,
              {"tolvs_addFriend", "tolvs_addTribe", "tolvs_callNumber", "tolvs_showTelePhone", "tolvs_openChat",
               "tolvs_showUserInfo", "tolvs_joinVideoConf", "tolvs_commandMeeting", "tolvs_shareDesktop"});
        window_ = open(serve("/forward.html",
                             "var asked = 0;"
                             "window.ask = function(name, args) { var n = ++asked;"
                             " external[name].apply(external, args.concat([function(v) {"
                             " document.title = n + ':' + (typeof v === 'string' ? v : JSON.stringify(v)); }])); };"
                             "put('ready');"));
        ASSERT_TRUE(wait_title(*window_, L"ready"));
    }
    void TearDown() override {
        window_.reset();
        recorders_.reset();
    }

    struct call_case {
        const char* name;
        std::string arguments;  // a JavaScript list; "SIGNED({...})" is a JSON text with the grant
        const wchar_t* answer;  // what the page's callback gets
        std::vector<std::wstring> recorded;
    };

    // Each row's call from the page, its answer and, once the UI loop ran what the call left for
    // later, the calls that reached the stand-ins.
    void run(const std::vector<call_case>& cases) {
        for (const call_case& row : cases) {
            SCOPED_TRACE(std::string(row.name) + " " + row.arguments);
            recorders_->clear();
            const std::string script = std::string("ask('") + row.name + "', " + signed_arguments(row.arguments) + ")";
            window_->page()->ExecuteJavaScript(QString::fromStdString(script).toStdWString());
            ASSERT_TRUE(wait_title(*window_, std::to_wstring(++asked_) + L":" + row.answer));
            if (row.recorded.empty())
                ASSERT_TRUE(pump_posted());
            else
                EXPECT_TRUE(
                    pump_until([&] { return recorders_->calls().size() >= row.recorded.size(); }, 5000));
            EXPECT_EQ(recorders_->calls(), row.recorded);
        }
    }

    std::unique_ptr<plugin_recorders> recorders_;
    std::unique_ptr<PageWindow> window_;
    int asked_ = 0;
};

const std::wstring kDone = LR"({"code":200,"result":"成功"})";
const std::wstring kFailed = LR"({"code":-201,"msg":"失败"})";

TEST_F(PageForwarding, ChatsCardsAndSearchesReachTheirPlugInsWithThePagesArguments) {
    std::vector<call_case> cases = {
        {"open_chat_dlg", "[0, '10010']", L"null", {L"OpenChat 0 10010 0 "}},
        {"open_device_chat_dlg", "[]", L"null", {L"OpenChat 4 10086 0 "}},
        {"show_linkman", "['']", L"null", {L"show_user_card 10086 0"}},
        {"show_linkman", "['10010']", L"null", {L"show_user_card 10010 0"}},
        {"tolvs_showUserInfo", "[SIGNED()]", kDone.c_str(), {L"show_user_card 10086 0"}},
        {"tolvs_openChat", "[SIGNED({sessionId: '10010', content: 'hi'})]", kFailed.c_str(),
         {L"OpenChat -1 10010 0 hi"}},
        {"tolvs_openChat", "[SIGNED({sessionId: '300', sessionType: 3})]", kDone.c_str(), {L"OpenChat 3 300 0 "}},
        {"tolvs_addFriend", "[SIGNED({key: 'a b'})]", kDone.c_str(), {L"show_search_buddy a+b"}},
        {"tolvs_addFriend", "[SIGNED({key: '张三'})]", kDone.c_str(),
         {L"show_search_buddy %E5%BC%A0%E4%B8%89"}},
        {"tolvs_addTribe", "[SIGNED({key: 'x y!~*/'})]", kDone.c_str(), {L"show_search_tribe x+y!~*%2F"}},
        {"openSearchDlg", "[1]", L"null", {L"set_search_mode 1"}},
        {"open_share_space_url", "[1, '300', 'http://127.0.0.1/s']", L"null", {}},
        {"open_share_space_url", "[4, '300', 'http://127.0.0.1/s']", L"null", {}},
        {"open_share_space_url", "[3, '300', 'http://127.0.0.1/s?u=#UID']", L"null",
         {L"OpenTribeChat 3 300 http://127.0.0.1/s?u=10086"}},
        {"open_share_space_url", "[2, '300', 'http://localhost/s?u=#UID']", L"null",
         {L"OpenTribeChat 2 300 http://localhost/s?u=#UID"}},
        {"ent_update", "['12']", L"null", {L"reload_enterprise 12"}},
        {"create_ent", "[]", L"null", {L"open_create_organization"}},
        {"create_temp_tribe", "[]", L"null", {}},
    };
    run(cases);
}

TEST_F(PageForwarding, CallsAndConferencesReachThePhoneAndTheConferencePlugIns) {
    // `count` other members' ids for a page's list, from 20000 on.
    const auto others = [](int count) {
        std::string listed;
        for (int i = 0; i < count; ++i) listed += (i ? ", '" : "'") + std::to_string(20000 + i) + "'";
        return listed;
    };
    std::wstring thirty = L"invite_to_conference 5 7";
    for (int i = 0; i < 30; ++i) thirty += L" " + std::to_wstring(20000 + i);
    std::vector<call_case> cases = {
        {"call_audio", "['10010']", L"null", {L"voice_call 10010"}},
        {"call_video", "['8001']", L"null", {L"video_call 8001"}},
        {"open_callpad", "[]", L"null", {L"show_phone_window"}},
        {"tolvs_callNumber", "[SIGNED({number: '955'})]", kDone.c_str(), {L"voice_call 955"}},
        {"tolvs_showTelePhone", "[SIGNED()]", kDone.c_str(), {L"show_phone_window"}},
        {"tolvs_commandMeeting", "[SIGNED({entId: '5'})]", kDone.c_str(), {L"open_conference -1 -1"}},
        {"tolvs_commandMeeting", "[SIGNED({entId: 5, depId: 7})]", kDone.c_str(), {L"open_conference 5 7"}},
        // The members a page hands on: whole user ids only; none left, or more than a conference
        // holds, opens the conference alone.
        {"tolvs_commandMeeting", "[SIGNED({entId: 5, depId: 7, members: ['10002', '10003']})]", kDone.c_str(),
         {L"invite_to_conference 5 7 10002 10003"}},
        {"tolvs_commandMeeting",
         "[SIGNED({entId: 5, depId: 7, members: ['10002', 'x', '12a', '-3', ' 4', 10004, '0', '4294967296']})]",
         kDone.c_str(), {L"invite_to_conference 5 7 10002"}},
        {"tolvs_commandMeeting", "[SIGNED({entId: 5, depId: 7, members: ['x']})]", kDone.c_str(),
         {L"open_conference 5 7"}},
        {"tolvs_commandMeeting", "[SIGNED({entId: 5, depId: 7, members: '10002'})]", kDone.c_str(),
         {L"open_conference 5 7"}},
        // A conference holds 31 with the user (10086 here): 30 others, the user and a repeat
        // among them, are called in; 31 others open it alone.
        {"tolvs_commandMeeting",
         "[SIGNED({entId: 5, depId: 7, members: ['10086', " + others(30) + ", '20000']})]", kDone.c_str(),
         {thirty}},
        {"tolvs_commandMeeting", "[SIGNED({entId: 5, depId: 7, members: [" + others(31) + "]})]", kDone.c_str(),
         {L"open_conference 5 7"}},
        {"tolvs_shareDesktop", "[SIGNED()]", kDone.c_str(), {L"show_share_desktop"}},
    };
    run(cases);

    // A caller outside the service hosts reaches nothing.
    recorders_->clear();
    UiLib::CefListValueRef arguments = UiLib::CefListValue::Create();
    arguments->SetString(0, L"10010");
    arguments->SetCaller(L"http://localhost:80", true);
    UiLib::CefScriptRetValue result;
    window_->page()->GetScriptInvoke().at(L"call_audio")(arguments, result);
    ASSERT_TRUE(pump_posted());
    EXPECT_TRUE(recorders_->calls().empty());
}

TEST_F(PageForwarding, WebMeetingsAnswerThePlugInsCodes) {
    recorders_->meeting.code = 101;
    recorders_->meeting.setup = 3;
    run({
        {"checkPassword", "[]", LR"({"code":200,"responseData":{"resultCode":101}})", {L"CheckPassword"}},
        {"checkwebmeetClientInstall", "[]", LR"({"code":200,"responseData":{"resultCode":101,"setupType":3}})",
         {L"CheckClientInstall"}},
        {"checkVirtualPrinterInstall", "[]", LR"({"code":200,"responseData":{"resultCode":101,"setupType":3}})",
         {L"CheckVirtualPrinterInstall"}},
        {"startwebmeet", "['{}']", LR"({"code":200,"responseData":{"resultCode":0}})", {L"Startwebmeet "}},
        {"startwebmeet", "[]", LR"({"code":201,"descript":"startwebmeet接口传入的json无效"})", {}},
        {"joinwebmeet", "[]", LR"({"code":201,"descript":"joinwebmeet接口传入的json无效"})", {}},
        {"joinwebmeet", R"(['{"password":"p w"}'])", LR"({"code":200,"responseData":{"resultCode":101}})",
         {L"Joinwebmeet p w"}},
    });
    struct join_case {
        int32_t code;
        const wchar_t* answer;
    };
    const join_case joins[] = {
        {1, LR"({"code":200,"result":"成功"})"},
        {100, LR"({"code":100,"result":{"setupType":3}})"},
        {102, LR"({"code":102,"result":{"setupType":3}})"},
        {7, LR"({"code":7,"msg":"失败"})"},
    };
    const std::string join = "[SIGNED({sessionID: 'm1', password: 'pw'})]";
    for (const join_case& row : joins) {
        recorders_->meeting.code = row.code;
        run({{"tolvs_joinVideoConf", join, row.answer, {L"JoinVideoConf m1 pw"}}});
    }

    recorders_->remove(qel::kx::module_ids::webmeet);
    run({
        {"checkPassword", "[]", LR"({"code":201,"descript":"checkPassword接口调用异常"})", {}},
        {"checkVirtualPrinterInstall", "[]", LR"({"code":201,"descript":"checkVirtualPrinterInstall接口调用异常"})", {}},
        {"joinwebmeet", "['{}']", LR"({"code":201,"descript":"joinwebmeet接口调用异常"})", {}},
        {"tolvs_joinVideoConf", join, LR"({"code":-201,"msg":"joinwebmeet接口调用异常"})", {}},
    });
}

// The local service's conference page, loaded as the department panel opens it: it opens the
// conference with the enterprise and department of its address through the grant its server filed;
// numbers that are not whole numbers stay out, and outside the service hosts the page has no bridge.
TEST_F(PageForwarding, TheServicesMeetingPageOpensTheConferenceOfItsAddress) {
    peers::loopback::http_peer service;
    ASSERT_NE(service.start(), 0);
    const trusted_origin trusted(service.url("/"));
    peers::loopback::meeting_page_server pages(
        service, [](const std::string& token, const std::vector<std::string>& functions) {
            EXPECT_EQ(functions, std::vector<std::string>{"tolvs_commandMeeting"});
            grant(token, 200, functions);
        });
    // This window has no tab for the page to close: it says the conference opened.
    const std::wstring answered = L"视频会议已开始";
    struct page_case {
        std::string query;
        std::wstring title;
        std::vector<std::wstring> recorded;
    } const cases[] = {
        {"?entId=1001", answered, {L"open_conference 1001 -1"}},
        {"?entId=1001&depId=7", answered, {L"open_conference 1001 7"}},
        {"?entId=10x1&depId=7%27%29%3Balert(1", answered, {L"open_conference -1 -1"}},
    };
    for (const page_case& row : cases) {
        SCOPED_TRACE(row.query);
        recorders_->clear();
        const std::string url = service.url("/meeting/immediate.html") + row.query;
        auto window = open(QString::fromStdString(url).toStdWString());
        ASSERT_TRUE(wait_title(*window, row.title));
        EXPECT_TRUE(pump_until([&] { return recorders_->calls().size() >= row.recorded.size(); }, 5000));
        EXPECT_EQ(recorders_->calls(), row.recorded);
    }
    recorders_->clear();
    auto outside = open(foreign(QString::fromStdString(service.url("/meeting/immediate.html?entId=1001")).toStdWString()));
    ASSERT_TRUE(wait_title(*outside, L"视频会议未能开始"));
    ASSERT_TRUE(pump_posted());
    EXPECT_TRUE(recorders_->calls().empty());
    EXPECT_EQ(pages.page_url(), service.url("/meeting/immediate.html") + "?entId=#ENTERID");
}

// The local service's conference page as a chat's 视频会议 opens it: the chat hands it the members
// before the page has loaded, as it does right after opening it. The chat's other members (not the
// user, only whole ids) are called into the conference; a group of more than a conference holds
// is left to the conference window's picker, and the page says so.
TEST_F(PageForwarding, TheServicesMeetingPageOpenedFromAChatCallsItsOtherMembersIntoTheConference) {
    peers::loopback::http_peer service;
    ASSERT_NE(service.start(), 0);
    const trusted_origin trusted(service.url("/"));
    peers::loopback::meeting_page_server pages(
        service, [](const std::string& token, const std::vector<std::string>& functions) {
            grant(token, 200, functions);
        });
    const std::wstring self = LR"([{"id":"10001","name":"甲"}])";
    const std::wstring opened = L"open_conference 1001 -1";
    // `count` other members from 20000 on, the first of them listed twice.
    const auto others = [](int count) {
        std::wstring listed = LR"([{"id":"20000","name":"x"})";
        for (int i = 0; i < count; ++i) listed += LR"(,{"id":")" + std::to_wstring(20000 + i) + LR"(","name":"x"})";
        return listed + L"]";
    };
    std::wstring thirty = L"invite_to_conference 1001 -1";
    for (int i = 0; i < 30; ++i) thirty += L" " + std::to_wstring(20000 + i);
    struct page_case {
        std::wstring members;
        std::wstring title;
        std::vector<std::wstring> recorded;  // in sorted order
    } const cases[] = {
        {LR"([{"id":"10002","name":"乙"}])",
         L"视频会议已开始：邀请 1 位成员",
         {L"invite_to_conference 1001 -1 10002", opened}},
        {LR"([{"id":"10001","name":"甲"},{"id":"10002","name":"乙"}])",
         L"视频会议已开始：邀请 1 位成员",
         {L"invite_to_conference 1001 -1 10002", opened}},
        {LR"([{"id":"10002","name":"乙"},{"id":"10001","name":"甲"},{"id":"10003","name":"丙"}])",
         L"视频会议已开始：邀请 2 位成员",
         {L"invite_to_conference 1001 -1 10002 10003", opened}},
        {others(30), L"视频会议已开始：邀请 30 位成员", {thirty, opened}},
        {others(31), L"视频会议已开始：请在会议窗口中邀请 31 位成员", {opened}},
        {LR"([{"id":"10002;x","name":"x"}])", L"视频会议已开始", {opened}},
        {L"not json", L"视频会议已开始", {opened}},
    };
    for (const page_case& row : cases) {
        SCOPED_TRACE(QString::fromStdWString(row.members).toStdString());
        recorders_->clear();
        auto window =
            open(QString::fromStdString(service.url("/meeting/immediate.html?entId=1001")).toStdWString());
        window->page()->ExecuteJavaScript(UiLib::format_script_call_text(L"clientCall", row.members, self));
        ASSERT_TRUE(wait_title(*window, row.title));
        EXPECT_TRUE(pump_until([&] { return recorders_->calls().size() >= row.recorded.size(); }, 5000));
        ASSERT_TRUE(pump_posted());
        std::vector<std::wstring> calls = recorders_->calls();
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(calls, row.recorded);
    }
}

// The local service's audio meeting page, as the contact page's 电话会议 opens it and hands it the
// chosen members: each member but the signed-in user is called through the phone, in order; a
// member list that is no JSON array calls nobody.
TEST_F(PageForwarding, TheServicesAudioMeetingPageCallsTheChosenMembersButTheUser) {
    peers::loopback::http_peer service;
    ASSERT_NE(service.start(), 0);
    const trusted_origin trusted(service.url("/"));
    peers::loopback::meeting_page_server pages(service, [](const std::string&, const std::vector<std::string>&) {});
    EXPECT_EQ(pages.audio_url(), service.url("/meeting/audio.html"));
    const std::wstring self = LR"([{"id":"10001","name":"甲"}])";
    struct page_case {
        std::wstring members;
        std::wstring title;
        std::vector<std::wstring> recorded;
    } const cases[] = {
        {LR"([{"id":"10002","name":"乙"},{"id":"10001","name":"甲"},{"id":"10003","name":"丙"},{"id":"10002","name":"乙"}])",
         L"audio meeting: calling 2", {L"voice_call 10002", L"voice_call 10003"}},
        {L"not json", L"audio meeting: calling 0", {}},
    };
    for (const page_case& row : cases) {
        recorders_->clear();
        auto window = open(QString::fromStdString(pages.audio_url()).toStdWString());
        ASSERT_TRUE(wait_title(*window, L"audio meeting: ready"));
        window->page()->ExecuteJavaScript(UiLib::format_script_call_text(L"clientCall", row.members, self));
        ASSERT_TRUE(wait_title(*window, row.title));
        EXPECT_TRUE(pump_until([&] { return recorders_->calls().size() >= row.recorded.size(); }, 5000));
        EXPECT_EQ(recorders_->calls(), row.recorded);
    }
}

// The local service's meeting page opened for an enterprise, as the work desk's entry opens it in
// the discovery tab: its 发起视频会议 opens the conference page, which opens that enterprise's
// conference and, with no tab to close, goes back to the meeting page.
TEST_F(PageForwarding, TheServicesMeetingPageStartsAVideoMeetingOfItsEnterpriseAndComesBack) {
    peers::loopback::http_peer service;
    ASSERT_NE(service.start(), 0);
    const trusted_origin trusted(service.url("/"));
    peers::loopback::meeting_page_server pages(
        service, [](const std::string& token, const std::vector<std::string>& functions) {
            grant(token, 200, functions);
        });
    auto window = open(QString::fromStdString(pages.start_url() + "?entId=1001").toStdWString());
    ASSERT_TRUE(wait_title(*window, L"会议"));
    recorders_->clear();
    window->page()->ExecuteJavaScript(L"document.getElementById('video_meeting').click()");
    EXPECT_TRUE(pump_until([&] { return !recorders_->calls().empty(); }, 5000));
    EXPECT_EQ(recorders_->calls(), std::vector<std::wstring>{L"open_conference 1001 -1"});
    EXPECT_TRUE(wait_title(*window, L"会议")) << "back on the meeting page";
}

// The local service's meeting page (the browser's start page): each button, clicked as a user
// clicks it, reaches its plug-in through the page's grant, and the page's title tells the answer.
TEST_F(PageForwarding, TheServicesMeetingPagesButtonsShareTheDesktopAndStartAndJoinWebMeetings) {
    peers::loopback::http_peer service;
    ASSERT_NE(service.start(), 0);
    const trusted_origin trusted(service.url("/"));
    peers::loopback::meeting_page_server pages(
        service, [](const std::string& token, const std::vector<std::string>& functions) {
            EXPECT_EQ(functions, std::vector<std::string>{"tolvs_shareDesktop"});
            grant(token, 200, functions);
        });
    auto window = open(QString::fromStdString(pages.start_url()).toStdWString());
    ASSERT_TRUE(wait_title(*window, L"会议"));
    const std::wstring no_client = L"本机没有安装网络会议客户端，无法发起或加入网络会议";
    const std::wstring start = L"document.getElementById('start_web_meeting').click()";
    const std::wstring join =
        L"document.getElementById('meeting_password').value = '8 8';document.getElementById('join_web_meeting').click()";
    struct button_case {
        std::wstring press;
        int32_t code;  // what the web-meeting plug-in answers, its install check included
        std::wstring shown;
        std::vector<std::wstring> recorded;
    } const cases[] = {
        // Each answer in words, never the bridge's JSON text.
        {L"document.getElementById('share_desktop').click()", 1, L"共享桌面已打开", {L"show_share_desktop"}},
        {start, 1, L"已请求发起网络会议", {L"CheckClientInstall", L"Startwebmeet "}},
        {join, 1, L"正在加入网络会议", {L"CheckClientInstall", L"Joinwebmeet 8 8"}},
        // Without the web-meeting client the page says so, on the page and in its title.
        {start, 101, no_client, {L"CheckClientInstall"}},
        {join, 101, no_client, {L"CheckClientInstall"}},
    };
    for (const button_case& row : cases) {
        SCOPED_TRACE(row.press);
        recorders_->clear();
        recorders_->meeting.code = row.code;
        window->page()->ExecuteJavaScript(L"document.title = '';document.getElementById('status').textContent = '';" +
                                          row.press);
        ASSERT_TRUE(wait_title(*window, L"会议: " + row.shown));
        window->page()->ExecuteJavaScript(L"document.title = 'status: ' + document.getElementById('status').textContent");
        ASSERT_TRUE(wait_title(*window, L"status: " + row.shown)) << "the answer shows on the page itself";
        EXPECT_TRUE(pump_until([&] { return recorders_->calls().size() >= row.recorded.size(); }, 5000));
        EXPECT_EQ(recorders_->calls(), row.recorded);
    }
    // Outside the service hosts the page reaches nothing.
    recorders_->clear();
    auto outside = open(foreign(QString::fromStdString(pages.start_url()).toStdWString()));
    ASSERT_TRUE(wait_title(*outside, L"会议"));
    outside->page()->ExecuteJavaScript(L"document.getElementById('share_desktop').click()");
    ASSERT_TRUE(wait_title(*outside, L"会议: 请在客户端中打开此页"));
    EXPECT_TRUE(recorders_->calls().empty());
}

}  // namespace

}  // namespace browser_test

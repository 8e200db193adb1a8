// The page bridge end to end: which frames see the client's functions, what tolvs_checkJsApi
// offers, and the grant check against the service (cached, granted, refused, expired, silent),
// with two controls and a control that goes while its query is open.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <regex>

#include "browser/page_results.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/pub/iim_auth.h"
#include "page_bridge_fixture.h"
#include "peers/loopback/reply_hold.h"

namespace browser_test {

namespace {

using namespace std::chrono_literals;

// Names a service page must find on window.external, no more and no fewer. Their order here is
// free (bind_mobile stands after joinwebmeet) because sorted_names() sorts a copy. When the client
// gains or loses a page function this list has to follow, or the first test waits for a title that
// never comes.
const char* const kAllNames[] = {"call_audio",
                                 "call_video",
                                 "checkPassword",
                                 "checkVirtualPrinterInstall",
                                 "check_vm_setup",
                                 "checkwebmeetClientInstall",
                                 "chooseUsers",
                                 "create_ent",
                                 "create_temp_tribe",
                                 "ent_update",
                                 "getAccount",
                                 "getClientInfo",
                                 "getMyTribeList",
                                 "getToken",
                                 "getTribeMemberList",
                                 "get_current_enterid",
                                 "joinwebmeet",
                                 "bind_mobile",
                                 "openByType",
                                 "openByUrl",
                                 "openSearchDlg",
                                 "openSystemBrowser",
                                 "openUrl",
                                 "open_callpad",
                                 "open_chat_dlg",
                                 "open_device_chat_dlg",
                                 "open_share_space_url",
                                 "read_config_data",
                                 "select_contact",
                                 "setClipboardText",
                                 "set_primary_ent",
                                 "show_linkman",
                                 "start_update_client",
                                 "start_vm_client",
                                 "startwebmeet",
                                 "tolvs_addFriend",
                                 "tolvs_addTribe",
                                 "tolvs_callNumber",
                                 "tolvs_checkJsApi",
                                 "tolvs_chooseNumbers",
                                 "tolvs_chooseUsers",
                                 "tolvs_chooseUsersByEnt",
                                 "tolvs_chooseUsersByPerson",
                                 "tolvs_commandMeeting",
                                 "tolvs_getAppVersion",
                                 "tolvs_getCurrentEnterId",
                                 "tolvs_getEnterInfo",
                                 "tolvs_getMyTribeList",
                                 "tolvs_getToken",
                                 "tolvs_getTribeMemberList",
                                 "tolvs_getUrlWithKey",
                                 "tolvs_getUserInfo",
                                 "tolvs_joinVideoConf",
                                 "tolvs_navigateBySystem",
                                 "tolvs_navigateTo",
                                 "tolvs_openChat",
                                 "tolvs_previewImage",
                                 "tolvs_shareDesktop",
                                 "tolvs_showTelePhone",
                                 "tolvs_showUserInfo"};

// Builds the title that keys.html puts. std::string and JavaScript's default sort agree on order
// for these ASCII names: capitals come before the underscore and the underscore before small
// letters, so checkVirtualPrinterInstall, check_vm_setup, checkwebmeetClientInstall. A sort that
// ignores case would not match the page's.
std::wstring sorted_names() {
    std::vector<std::string> names(std::begin(kAllNames), std::end(kAllNames));
    std::sort(names.begin(), names.end());
    std::string joined;
    // The comma goes in front of every name but the first, which gives the same text as join(',')
    // in the page.
    for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
    // Widening char by char holds for ASCII names; a name with other letters would need a real
    // conversion.
    return std::wstring(joined.begin(), joined.end());
}

class PageBridgeTest : public PageBridge {};

// Three views of the same object: a service page sees the whole list, a page opened under the
// foreign address sees 0 names, and a foreign frame inside a service page sees 0 as well. The last
// shows that the frame's own origin counts, not that of the page around it.
TEST_F(PageBridgeTest, OnlyServiceFramesSeeTheFunctionsAndAForeignCallerIsRefusedByItsFamily) {
    const std::wstring frame =
        serve("/keys_frame.html", "parent.postMessage(Object.keys(window.external).length, '*');");
    // The page sorts the keys itself, so the test does not depend on the order in which the client
    // registers its functions.
    const std::string keys = "put(Object.keys(window.external).sort().join(','));";
    const std::wstring service = serve("/keys.html", keys);
    auto window = open(service);
    ASSERT_TRUE(wait_title(*window, sorted_names()));

    const std::wstring outside =
        serve("/keys_outside.html", "put(String(Object.keys(window.external).length));");
    auto foreign_window = open(foreign(outside));
    ASSERT_TRUE(wait_title(*foreign_window, L"0"));

    // The frame's page is loaded from the foreign address. Under its service address it would be a
    // service frame and see the full list.
    const std::wstring frame_url = foreign(frame);
    // A frame's title is not the window's title, so the frame posts its count to the parent, which
    // puts it. The message handler is set before the frame is appended, so the message cannot
    // arrive before there is a listener. The '*' target in the frame's script lets it post to a
    // parent of another origin.
    const std::string with_frame =
        "window.onmessage = function(e) { put('frame:' + e.data); };"
        "var f = document.createElement('iframe'); f.src = '" +
        std::string(frame_url.begin(), frame_url.end()) + "'; document.body.appendChild(f);";
    auto framed = open(serve("/framed.html", with_frame));
    ASSERT_TRUE(wait_title(*framed, L"frame:0"));
}

// The service's host on another port is another site: its page, alone or framed by a service
// page, sees no function, and the token is not among what it can reach.
TEST_F(PageBridgeTest, APageOnAnotherPortOfTheServiceHostGetsNoFunctionsAndNoToken) {
    // The page puts the type of getToken and the number of names, so "undefined:0" means that
    // nothing is there. If getToken did exist, the page would call it and put a "token:" entry,
    // and the failure would show the token reaching the page. When framed, it also posts the count
    // to its parent.
    const std::wstring other = serve_on_other_port(
        "/other_port.html",
        "put(typeof window.external.getToken + ':' + Object.keys(window.external).length);"
        "if (window.external.getToken) external.getToken(function(v) { put('token:' + v); });"
        "if (parent !== window) parent.postMessage(Object.keys(window.external).length, '*');");
    // An empty address means there is no second server to load from; stopping here keeps that
    // apart from a page that loaded and saw the wrong thing.
    ASSERT_FALSE(other.empty());
    auto window = open(other);
    ASSERT_TRUE(wait_title(*window, L"undefined:0"));

    // The same page once more, now inside a service page: the parent's origin must not pass its
    // functions down to the frame.
    const std::string with_frame =
        "window.onmessage = function(e) { put('frame:' + e.data); };"
        "var f = document.createElement('iframe'); f.src = '" +
        std::string(other.begin(), other.end()) + "'; document.body.appendChild(f);";
    auto framed = open(serve("/framed_other_port.html", with_frame));
    ASSERT_TRUE(wait_title(*framed, L"frame:0"));
}

// The page's call comes first because it leaves the grant for tok-direct in the cache. After that
// the test calls the functions itself, with callers of its own making, so an answer depends on the
// caller given and not on a page or on a new query.
TEST_F(PageBridgeTest, EachCallChecksItsCallerAgainAndACallerOutsideGetsItsFamilysRefusal) {
    grant("tok-direct", 200, {"tolvs_getAppVersion"});
    auto window = open(serve("/direct.html", call_with("tolvs_getAppVersion", "tok-direct")));
    ASSERT_TRUE(wait_title(*window, LR"({"code":200,"result":"9.1.0.5"})"));
    // Maps a function's name to the callable that takes the arguments and fills the result, which
    // lets the test pass an origin that no loaded page has.
    const auto functions = window->page()->GetScriptInvoke();
    struct refusal_case {
        const wchar_t* name;
        // Needed beside the text: getToken and openUrl are both refused with an empty text, but
        // the first has type 3 and the second type 0.
        int type;
        const wchar_t* text;
    };
    // One function for each form of refusal: code -1 with "msg", code -1 with "descript", an empty
    // text, and no text result. With the six origins below this makes 24 refused calls.
    const refusal_case cases[] = {
        {L"tolvs_getAppVersion", 3, LR"({"code":-1,"msg":"默认错误"})"},
        {L"getAccount", 3, LR"({"code":-1,"descript":"默认错误"})"},
        {L"getToken", 3, L""},
        {L"openUrl", 0, L""},
    };
    for (const refusal_case& c : cases) {
        // Another port and another scheme of the service's host are callers outside too.
        for (const wchar_t* origin : {L"http://localhost:80", L"http://127.0.0.1.example:80", L"http://127.0.0.1:81",
                                      L"https://127.0.0.1", L"https://127.0.0.1:80", L""}) {
            // Arguments and result are new in every round, so a refusal left over from the round
            // before cannot pass for this one's.
            UiLib::CefListValueRef arguments = UiLib::CefListValue::Create();
            // This signature has a cached grant for tolvs_getAppVersion, so a refusal of that
            // function can come only from the caller's origin.
            arguments->SetString(0, LR"({"signature":"tok-direct"})");
            arguments->SetCaller(origin, true);
            UiLib::CefScriptRetValue result;
            const auto found = functions.find(c.name);
            // Must be an ASSERT: the next step goes through the iterator, which is undefined for
            // end().
            ASSERT_NE(found, functions.end());
            found->second(arguments, result);
            EXPECT_EQ(result.type, c.type) << testing::PrintToString(std::wstring(c.name));
            EXPECT_EQ(result.strValue, c.text) << testing::PrintToString(std::wstring(c.name));
        }
    }
    // A service caller with the cached grant goes on; one that must wait for the service cannot
    // when it is no page's call.
    UiLib::CefListValueRef arguments = UiLib::CefListValue::Create();
    arguments->SetCaller(L"http://127.0.0.1:80", true);
    arguments->SetString(0, LR"({"signature":"tok-direct"})");
    UiLib::CefScriptRetValue granted;
    functions.at(L"tolvs_getAppVersion")(arguments, granted);
    EXPECT_EQ(granted.strValue, LR"({"code":200,"result":"9.1.0.5"})");
    // Replaces argument 0 and keeps the service caller. No grant for this token is cached, so the
    // check would have to wait for the service, and without a page's call behind it the answer is
    // the -1 refusal at once.
    arguments->SetString(0, LR"({"signature":"tok-unasked"})");
    UiLib::CefScriptRetValue refused;
    functions.at(L"tolvs_getAppVersion")(arguments, refused);
    EXPECT_EQ(refused.strValue, LR"({"code":-1,"msg":"默认错误"})");
}

// A page's argument nested as deep as a call's address allows (200,000 levels; a million would
// not fit) reads as no object, so it carries no signature: the service refuses the call as it
// refuses any unsigned one, and the page's next call is answered.
TEST_F(PageBridgeTest, AnArgumentNestedAsDeepAsACallCarriesNoSignature) {
    // The grant is for the second call. The first gets 404, the code that a token without a grant
    // gets in the grants test below, and then 200 shows that the deep text did not stop the
    // control from answering.
    grant("tok-deep", 200, {"tolvs_getAppVersion"});
    // The next call goes once the deep one was answered, so the answers come in the calls' order.
    auto window = open(serve("/deep.html",
                             "external.tolvs_getAppVersion('['.repeat(200000), function(v) { put(v); "
                             "external.tolvs_getAppVersion(JSON.stringify({signature: 'tok-deep'}), put); });"));
    ASSERT_TRUE(wait_title(*window, LR"({"code":404,"msg":"sdk返回错误"}|{"code":200,"result":"9.1.0.5"})"));
}

// Of the five entries asked for, three come back: 7 is no text, and chooseNumbers is not offered
// under that name (tolvs_chooseNumbers is). The repeated tolvs_openChat is kept, so the answer
// filters the list without sorting it or removing duplicates. In the second call jsApiList is a
// text instead of a list, which gives -201.
TEST_F(PageBridgeTest, CheckJsApiNamesWhatTheClientOffersInTheAskedOrder) {
    grant("tok-jsapi", 200, {"tolvs_checkJsApi"});
    auto window =
        open(serve("/jsapi.html",
                   "external.tolvs_checkJsApi(JSON.stringify({signature: 'tok-jsapi', jsApiList: "
                   "['tolvs_openChat', 7, 'chooseNumbers', 'openUrl', 'tolvs_openChat']}), function(v) {"
                   "  put(v);"
                   "  external.tolvs_checkJsApi(JSON.stringify({signature: 'tok-jsapi', jsApiList: "
                   "'tolvs_openChat'}), put); });"));
    ASSERT_TRUE(wait_title(*window,
                           LR"({"code":200,"result":["tolvs_openChat","openUrl","tolvs_openChat"]})"
                           LR"(|{"code":-201,"msg":"请求参数错误"})"));
}

// Six calls, one after the other. tok-version is asked for and granted (200), then found in the
// cache (200), then asked for again since its grant does not name tolvs_checkJsApi (502). tok-2527
// gives 501, tok-none has no grant and gives 404, and the expired tok-old gives 501. That makes
// five queries for six calls.
TEST_F(PageBridgeTest, AGrantIsAskedForOnceAndTheServicesAnswerDecides) {
    grant("tok-version", 200, {"tolvs_getAppVersion"});
    grant("tok-2527", 2527, {"tolvs_getAppVersion"});
    grant("tok-old", 200, {"tolvs_getAppVersion"}, true);
    // The bridge, its log and the query count are shared by the tests of the suite, so the checks
    // at the end compare growth from these starting values.
    const size_t queries = grant_queries();
    line_log& log = bridge().host().log();
    const int refused = log.count(L"268 CCefBrowserExUI::checkAuth EJssdkCheckResult::No!");
    const int expired = log.count(L"268 CCefBrowserExUI::checkAuth EJssdkCheckResult::Invalid2!");
    const int failed = log.count(L"268 CCefBrowserExUI::checkAuth bIsSucc is false!");
    // Every call sits in the callback of the one before. Sent side by side, the second call could
    // leave before the first grant is cached, and the order of the title's entries would not be
    // fixed.
    auto window =
        open(serve("/grants.html",
                   "external.tolvs_getAppVersion(JSON.stringify({signature: 'tok-version'}), function(v) {"
                   " put(v); external.tolvs_getAppVersion(JSON.stringify({signature: 'tok-version'}), "
                   " function(v) { put(v); external.tolvs_checkJsApi(JSON.stringify({signature: "
                   " 'tok-version', jsApiList: []}), function(v) { put(v);"
                   " external.tolvs_getAppVersion(JSON.stringify({signature: 'tok-2527'}), function(v) {"
                   " put(v); external.tolvs_getAppVersion(JSON.stringify({signature: 'tok-none'}), "
                   " function(v) { put(v); external.tolvs_getAppVersion(JSON.stringify({signature: "
                   " 'tok-old'}), put); }); }); }); }); });"));
    ASSERT_TRUE(wait_title(*window,
                           LR"({"code":200,"result":"9.1.0.5"}|{"code":200,"result":"9.1.0.5"})"
                           LR"(|{"code":502,"msg":"无权限调用该接口"}|{"code":501,"msg":"无权限调用该接口"})"
                           LR"(|{"code":404,"msg":"sdk返回错误"}|{"code":501,"msg":"无权限调用该接口"})"));
    // The second call found the grant cached; the others each asked once.
    EXPECT_EQ(grant_queries(), queries + 5);
    // The growth follows the answers: one 502 for No, two 501 for Invalid2 (tok-2527 and tok-old),
    // one 404 for bIsSucc.
    EXPECT_EQ(log.count(L"268 CCefBrowserExUI::checkAuth EJssdkCheckResult::No!"), refused + 1);
    EXPECT_EQ(log.count(L"268 CCefBrowserExUI::checkAuth EJssdkCheckResult::Invalid2!"), expired + 2);
    EXPECT_EQ(log.count(L"268 CCefBrowserExUI::checkAuth bIsSucc is false!"), failed + 1);
    // Compared with 0 and not with a starting value, so it also covers the lines logged by tests
    // that ran earlier on the same bridge.
    EXPECT_EQ(log.count(L"tok-"), 0) << "no log line holds a page's token";
}

// Four of the six calls carry no signature and answer a service page without a grant; the two
// tolvs_ calls need the names granted here. Both ways of asking must give the same token and the
// same enterprise id.
TEST_F(PageBridgeTest, AccountFactsOfTheSignedInUser) {
    grant("tok-account", 200, {"tolvs_getToken", "tolvs_getCurrentEnterId"});
    auto* auth = bridge().facade<qel::pub::IImAuth>(L"IImAuth");
    auto* enterprises = bridge().manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
    ASSERT_NE(auth, nullptr);
    ASSERT_NE(enterprises, nullptr);
    auto window =
        open(serve("/account.html",
                   "external.getAccount(function(v) { put(v); external.getToken(function(v) { put(v);"
                   " external.tolvs_getToken(JSON.stringify({signature: 'tok-account'}), function(v) {"
                   " put(v); external.get_current_enterid(function(v) { put(v);"
                   " external.tolvs_getCurrentEnterId(JSON.stringify({signature: 'tok-account'}),"
                   " function(v) { put(v); external.getClientInfo(put); }); }); }); }); });"));
    const std::wstring token(bridge_test::kToken, bridge_test::kToken + std::strlen(bridge_test::kToken));
    const int64_t ent = enterprises->get_master_ent();
    using qel::browser::build_json_object;
    // Entries two to six of the title, in the order of the calls. The first entry is checked on
    // its own, because part of it cannot be known beforehand.
    const std::wstring rest =
        L"|" + token + L"|" + LR"({"code":200,"result":")" + token + LR"("})" + L"|" + std::to_wstring(ent) +
        L"|" + LR"({"code":200,"result":{"enterId":)" + std::to_wstring(ent) + L"}}|" +
        build_json_object(200, "responseData",
                          {{"clientInfo", auth->GetClientInfo()}, {"sid", L"FERLO_TELVORANE"}});
    // The whole title cannot be waited for while the hash key is unknown, so the test counts
    // separators: six entries have five. This holds as long as no answer contains a "|" itself.
    ASSERT_TRUE(
        pump_until([&] { return std::count(window->title().begin(), window->title().end(), L'|') == 5; }));
    // The hash key is the bridge's, new on every call.
    const std::wstring account = window->title().substr(0, window->title().find(L'|'));
    // The key is checked by its form alone, 32 digits or capital letters A to F; the token and the
    // user id must match exactly.
    EXPECT_TRUE(
        std::regex_match(account, std::wregex(LR"(\{"code":200,"responseData":\{"hashKey":"[0-9A-F]{32}",)"
                                              LR"("token":"token-of-u-10086-abcdef","userId":"10086"\}\})")))
        << testing::PrintToString(account);
    EXPECT_EQ(window->title().substr(account.size()), rest);
    EXPECT_EQ(bridge().host().log().count(token), 0) << "no log line holds the token";
}

// Fills the enterprise and user caches with known values, then asks a page's questions about them,
// with and without an id, and for ids that are not there.
TEST_F(PageBridgeTest, EnterpriseAndUserFactsComeFromTheCaches) {
    grant("tok-facts", 200, {"tolvs_getEnterInfo", "tolvs_getUserInfo"});
    auto* enterprises = bridge().manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
    auto* users = bridge().manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    ASSERT_NE(enterprises, nullptr);
    ASSERT_NE(users, nullptr);
    // Kept to be put back at the end; the global data outlives this test.
    const int32_t master_before = enterprises->get_master_ent();
    qel::glb::ienterprise_info* cached = enterprises->add_ent(4711, false);
    ASSERT_NE(cached, nullptr);
    // The quotes in the name check the escaping: the expected answer has them as \" inside the
    // JSON text.
    cached->set_full_name(L"示例 \"企业\"");
    enterprises->set_master_ent(4711);
    auto* account = bridge().manager<qel::glb::iuser_mgr>(L"iuser_mgr");
    ASSERT_TRUE(account && account->user);
    qel::glb::iuser_info* own = nullptr;
    // The facts are written to a clone, which leaves the signed-in user's own record as it is;
    // update_user then hands the clone to the user list that the page's question is answered from.
    ASSERT_TRUE(account->user->clone(&own) && own);
    qel::kx::iface_holder<qel::glb::iuser_info> own_copy(own);
    own->user_id = bridge_test::kUserId;
    own->nickname->assign(L"张三");
    own->face_url->assign(L"http://127.0.0.1/face/1.png");
    own->signature->assign(L"签名");
    own->sex = 2;
    users->update_user(own, true);
    // Unlike put, ask replaces the title and puts the call's number in front. The first five rows
    // expect the same company answer, so without "1:", "2:" and so on the title left by one row
    // would satisfy the next before its call was answered.
    auto window = open(serve("/facts.html",
                             "var asked = 0;"
                             "window.ask = function(name, fields) { var n = ++asked;"
                             " fields.signature = 'tok-facts';"
                             " external[name](JSON.stringify(fields), function(v) { document.title = n + ':' + v; }); };"
                             "put('ready');"));
    // Until "ready" is there, window.ask may not be defined and a script run in the page would
    // fail.
    ASSERT_TRUE(wait_title(*window, L"ready"));
    const std::wstring company = LR"({"code":200,"result":{"id":4711,"name":"示例 \"企业\""}})";
    // Compared as text, so the order of the fields counts as much as their values.
    const std::wstring own_facts = qel::browser::build_json_object(
        200, "result",
        {{"accNbr", L"10086"},
         {"name", qel::kx::istr_text(own->nickname)},
         {"avatar", qel::kx::istr_text(own->face_url)},
         {"sex", int64_t{own->sex}},
         {"signature", qel::kx::istr_text(own->signature)}});
    struct fact_case {
        const char* call;
        std::wstring answer;
    };
    // A missing entId, 0 and -1 all mean the primary enterprise, here 4711, and an id may be a
    // number or a text. 4712 is not in the cache and gives -201. A missing userId means the
    // signed-in user; an unknown one gives -201 with its own message.
    const fact_case cases[] = {
        {"'tolvs_getEnterInfo', {}", company},
        {"'tolvs_getEnterInfo', {entId: 0}", company},
        {"'tolvs_getEnterInfo', {entId: -1}", company},
        {"'tolvs_getEnterInfo', {entId: 4711}", company},
        {"'tolvs_getEnterInfo', {entId: '4711'}", company},
        {"'tolvs_getEnterInfo', {entId: 4712}", LR"({"code":-201,"msg":"失败"})"},
        {"'tolvs_getUserInfo', {}", own_facts},
        {"'tolvs_getUserInfo', {userId: '10086'}", own_facts},
        {"'tolvs_getUserInfo', {userId: '987654'}", LR"({"code":-201,"msg":"本地没有找到信息"})"},
    };
    // Goes up in step with the page's own counter, so rows must be asked one at a time and in
    // order.
    int asked = 0;
    for (const fact_case& row : cases) {
        SCOPED_TRACE(row.call);
        window->page()->ExecuteJavaScript(QString::fromStdString(std::string("ask(") + row.call + ")").toStdWString());
        // EXPECT and not ASSERT, so that a failed row neither hides the later rows nor skips the
        // clean-up below.
        EXPECT_TRUE(wait_title(*window, std::to_wstring(++asked) + L":" + row.answer));
    }
    // Takes the test's user and enterprise out again, so that later tests on the same global data
    // do not find them.
    users->remove_user(bridge_test::kUserId);
    enterprises->remove_ent(4711);
    enterprises->set_master_ent(master_before);
}

TEST_F(PageBridgeTest, APrimaryEnterpriseAndABoundMobileAreStoredAndAnnounced) {
    auto* enterprises = bridge().manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
    auto* users = bridge().manager<qel::glb::iuser_mgr>(L"iuser_mgr");
    ASSERT_NE(enterprises, nullptr);
    ASSERT_NE(users, nullptr);
    const int32_t before = enterprises->get_master_ent();
    // Starts from a value other than 0, so that the 0 expected below can only come from the page's
    // call.
    enterprises->set_master_ent(77);
    const size_t changed = bridge().host().events(qel::kx::events::EVT_MASTER_ENT_CHANGED).size();
    const size_t bound = bridge().host().events(21231).size();
    // bind_mobile is called from the callback of set_primary_ent, so "done" means that both calls
    // were answered.
    auto window =
        open(serve("/primary.html",
                   "external.set_primary_ent('abc', function() { external.bind_mobile('13900001111',"
                   " function() { put('done'); }); });"));
    ASSERT_TRUE(wait_title(*window, L"done"));
    EXPECT_EQ(enterprises->get_master_ent(), 0) << "a text that is no number counts as 0";
    const auto announced = bridge().host().events(qel::kx::events::EVT_MASTER_ENT_CHANGED);
    // Exactly one new event; the ASSERT also makes sure that back() below has an element to
    // return.
    ASSERT_EQ(announced.size(), changed + 1);
    EXPECT_EQ(announced.back().type, 3);
    EXPECT_EQ(announced.back().wparam, 0);
    EXPECT_EQ(bridge().host().events(21231).size(), bound + 1);
    ASSERT_NE(users->user, nullptr);
    EXPECT_EQ(qel::kx::istr_text(users->user->bind_mobile), L"13900001111");
    enterprises->set_master_ent(before);
}

// The service holds its answers until the test lets them go, so each step below waits for a state:
// while an answer is held another page is answered; a wait shortened to its test length ends a
// call the service left unanswered; let go, the answer reaches the call still waiting and not the
// one that ended.
TEST_F(PageBridgeTest, ASilentServiceEndsTheWaitWhileOtherPagesAreAnswered) {
    grant("tok-quick", 200, {"tolvs_getAppVersion"});
    // The page calls once while loading and keeps the same call as again(), so the test can repeat
    // it later without loading the page anew.
    auto quick = open(serve("/quick.html", call_with("tolvs_getAppVersion", "tok-quick") +
                                               "window.again = function() {" +
                                               call_with("tolvs_getAppVersion", "tok-quick") + "};"));
    ASSERT_TRUE(wait_title(*quick, LR"({"code":200,"result":"9.1.0.5"})"));

    grant("tok-slow", 200, {"tolvs_getAppVersion"});
    bridge().rpc().set_reply_delay(loopback::kHeldReplies);
    // Longer than the test: this call is answered by the service alone.
    CCefBrowserExUI::SetAuthWait(loopback::kHeldReplies * 4);
    const size_t queries = grant_queries();
    const size_t answers = bridge().host().events(24374).size();
    auto slow = open(serve("/slow.html", call_with("tolvs_getAppVersion", "tok-slow") +
                                             "window.again = function() {" +
                                             call_with("tolvs_getAppVersion", "tok-slow") + "};"));
    // The query counts as soon as the service has it, held reply or not. From here the first slow
    // call is known to be waiting.
    ASSERT_TRUE(pump_until([&] { return grant_queries() > queries; }));
    // Meanwhile another page's call is answered.
    quick->page()->ExecuteJavaScript(L"again()");
    // The second answer comes from the cached grant; a new query would be held like the slow one
    // and this wait would time out.
    ASSERT_TRUE(wait_title(*quick, LR"({"code":200,"result":"9.1.0.5"}|{"code":200,"result":"9.1.0.5"})"));
    EXPECT_EQ(slow->title().find(L"code"), std::wstring::npos) << "the held call is still unanswered";

    // A second call of the page, with a short wait, while the service stays silent.
    const size_t log_lines = bridge().host().log().count(L"268 CCefBrowserExUI::checkAuth bIsReturn is false!");
    // The wait is set for the class, not for one control, and applies to calls that start after
    // this. The first slow call keeps its long wait, which is why it can still be answered at the
    // end.
    CCefBrowserExUI::SetAuthWait(50ms);
    slow->page()->ExecuteJavaScript(L"again()");
    // The title's first entry belongs to the second call: it ended after its 50 ms while the first
    // call had put nothing yet.
    ASSERT_TRUE(wait_title(*slow, LR"({"code":-1,"msg":"默认错误"})"));
    EXPECT_EQ(bridge().host().log().count(L"268 CCefBrowserExUI::checkAuth bIsReturn is false!"), log_lines + 1);
    // The setting outlives the test, so the 50 ms must not stay in force for the calls of later
    // tests.
    CCefBrowserExUI::SetAuthWait(5000ms);

    bridge().rpc().set_reply_delay(0ms);
    // The bridge asks once for the token both calls wait on: one answer, for the call still waiting.
    ASSERT_TRUE(pump_until([&] { return bridge().host().events(24374).size() > answers; }));
    // Two calls with the same token made one query: the second joined the one already open.
    EXPECT_EQ(grant_queries(), queries + 1);
    ASSERT_TRUE(wait_title(*slow, LR"({"code":-1,"msg":"默认错误"}|{"code":200,"result":"9.1.0.5"})"))
        << "the first call gets its answer";
    // Behind the answer: a mark of the test's own on the page; the call that ended got nothing.
    slow->page()->ExecuteJavaScript(L"put('end')");
    ASSERT_TRUE(wait_title(*slow, LR"({"code":-1,"msg":"默认错误"}|{"code":200,"result":"9.1.0.5"}|end)"));
}

// The two controls that stay get different answers, so a mix-up would show: tok-a allows the
// called function (200), while tok-b allows only tolvs_getToken and gives 502. The third window is
// destroyed with its query still open.
TEST_F(PageBridgeTest, TwoControlsWaitForTheirOwnAnswersAndAControlThatWentGetsNone) {
    grant("tok-a", 200, {"tolvs_getAppVersion"});
    grant("tok-b", 200, {"tolvs_getToken"});
    grant("tok-c", 200, {"tolvs_getAppVersion"});
    // Long enough for all three queries to be open together; answered at once, the third could be
    // finished before its window goes.
    bridge().rpc().set_reply_delay(300ms);
    const size_t queries = grant_queries();
    const size_t answers = bridge().host().events(24374).size();
    auto first = open(serve("/first.html", call_with("tolvs_getAppVersion", "tok-a")));
    auto second = open(serve("/second.html", call_with("tolvs_getAppVersion", "tok-b")));
    auto going = open(serve("/going.html", call_with("tolvs_getAppVersion", "tok-c")));
    // All three queries must have reached the service before the window goes, or the third might
    // never be asked and its answer never come.
    ASSERT_TRUE(pump_until([&] { return grant_queries() >= queries + 3; }));
    going.reset();
    bridge().rpc().set_reply_delay(0ms);
    ASSERT_TRUE(wait_title(*first, LR"({"code":200,"result":"9.1.0.5"})"));
    ASSERT_TRUE(wait_title(*second, LR"({"code":502,"msg":"无权限调用该接口"})"));
    // The third answer reaches only the controls still there.
    ASSERT_TRUE(pump_until([&] { return bridge().host().events(24374).size() >= answers + 3; }));
    // The event alone shows that the answer arrived. Pumping until a newly posted task has run
    // lets everything posted before it run too, so a delivery to the destroyed control would
    // happen within this test.
    ASSERT_TRUE(pump_posted());
}

}  // namespace

}  // namespace browser_test

#include "peers/loopback/meeting_page_server.h"

#include <charconv>
#include <cstdint>
#include <openssl/rand.h>

#include "peers/loopback/camera_directory_server.h"

namespace peers::loopback {

namespace {

// A whole decimal number of the query as JSON text, or nothing: page input never becomes script.
std::string json_number(const std::string& text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
    return std::to_string(value);
}

// How long the conference page waits, once the conference opened, for a chat's members before it
// leaves: they come after the client has seen the page loaded, which can be after the answer.
constexpr int kMembersAwaitedMs = 2000;
// A conference's most members, the user among them: a chat of more leaves the choice to the
// conference window.
constexpr int kConferenceMembers = 31;

// The ids of a JSON text of members [{"id","name"}], as the client hands them to a page, each
// once (a member listed twice is called once and counted once); none for a text that is no such
// list.
constexpr const char* kMemberIds =
    "function member_ids(text) {\n"
    "  try {\n"
    "    const list = JSON.parse(text);\n"
    "    return Array.isArray(list) ? [...new Set(list.map(m => String(m && m.id)))] : [];\n"
    "  }\n"
    "  catch (e) { return []; }\n"
    "}\n";

std::string fresh_token() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    static const char digits[] = "0123456789abcdef";
    std::string token = "meeting-";
    for (const unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

}  // namespace

meeting_page_server::meeting_page_server(http_peer& peer, granter grant, std::string path, std::string start_path,
                                         std::string audio_path)
    : peer_(peer),
      grant_(std::move(grant)),
      path_(std::move(path)),
      start_path_(std::move(start_path)),
      audio_path_(std::move(audio_path)) {
    peer_.respond(path_, [this](const recorded_request& request) { return answer(request); });
    peer_.respond(start_path_, [this](const recorded_request&) { return start_page(); });
    scripted_answer audio;
    audio.headers = {{"Content-Type", "text/html; charset=UTF-8"}};
    // Only whole numbers are called: the ids are the client's, but a page takes no risk with them.
    audio.body =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>audio meeting: ready</title></head>"
        "<body><script>\n" +
        std::string(kMemberIds) +
        "function clientCall(members, self) {\n"
        "  const own = member_ids(self);\n"
        "  const called = member_ids(members).filter(id => /^[0-9]+$/.test(id) && !own.includes(id));\n"
        "  if (window.external && window.external.call_audio) called.forEach(id => window.external.call_audio(id));\n"
        "  document.title = 'audio meeting: calling ' + called.length;\n"
        "}\n"
        "</script></body></html>";
    peer_.script(audio_path_, std::move(audio));
}

scripted_answer meeting_page_server::granted_page(const std::vector<std::string>& functions,
                                                  std::string& token) const {
    scripted_answer page;
    token = fresh_token();
    if (token.empty()) {
        page.status = 500;
        return page;
    }
    grant_(token, functions);
    page.headers = {{"Content-Type", "text/html; charset=UTF-8"}, {"Cache-Control", "no-store"}};
    return page;
}

scripted_answer meeting_page_server::start_page() const {
    std::string token;
    scripted_answer page = granted_page({"tolvs_shareDesktop"}, token);
    if (token.empty()) return page;
    // Large buttons one under the other, so a user (or a test's pointer) finds them at once.
    page.body =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>会议</title><style>\n"
        "body { margin: 0; font-family: sans-serif; }\n"
        "button, input { display: block; width: 100%; height: 64px; margin: 0 0 8px 0; font-size: 20px; }\n"
        "#video_meeting { display: block; height: 64px; margin: 0 0 8px 0; font-size: 20px; line-height: 64px;\n"
        "  text-align: center; background: #2e7d32; color: #fff; text-decoration: none; }\n"
        "</style></head><body>\n"
        "<a id=\"video_meeting\" href=\"" +
        path_ +
        "\">发起视频会议</a>\n"
        "<button id=\"share_desktop\">共享桌面</button>\n"
        "<button id=\"start_web_meeting\">发起网络会议</button>\n"
        "<input id=\"meeting_password\" placeholder=\"会议密码\">\n"
        "<button id=\"join_web_meeting\">加入网络会议</button>\n"
        "<p id=\"status\"></p>\n"
        "<script>\n"
        // The conference opens in the enterprise this page was opened for: a whole number or none.
        "const enterprise = new URLSearchParams(location.search).get('entId');\n"
        "if (enterprise && /^[0-9]+$/.test(enterprise))\n"
        "  document.getElementById('video_meeting').search = '?entId=' + enterprise;\n"
        // Every answer shows on the page as well as in its title, which a narrow tab does not show.
        "function say(text) {\n"
        "  document.title = '会议: ' + text;\n"
        "  document.getElementById('status').textContent = text;\n"
        "}\n"
        // The bridge answers JSON ({"code":200,...}): the page says what came of the press in words,
        // and a refusal with the reason the bridge gave, never the answer's text itself.
        "function reply_of(v) {\n"
        "  try { return typeof v === 'string' ? JSON.parse(v) : v; } catch (e) { return null; }\n"
        "}\n"
        "function told(done, failed, checked) {\n"
        "  return function (v) {\n"
        "    const answer = reply_of(v);\n"
        "    if (!answer || answer.code !== 200) {\n"
        "      const why = answer && [answer.descript, answer.result, answer.responseData].find(t => typeof t === 'string');\n"
        "      return say(why ? failed + '：' + why : failed);\n"
        "    }\n"
        "    const result = answer.responseData && answer.responseData.resultCode;\n"
        "    say(!checked || result === 1 ? done : failed + '（代码 ' + Number(result) + '）');\n"
        "  };\n"
        "}\n"
        "function ask(name, text, then) {\n"
        "  if (!window.external || !window.external[name]) return say('请在客户端中打开此页');\n"
        "  if (text === undefined) window.external[name](then);\n"
        "  else window.external[name](text, then);\n"
        "}\n"
        // A web meeting runs in its own client program: without one the page says so, not nothing.
        "function with_client(then) {\n"
        "  ask('checkwebmeetClientInstall', undefined, function (v) {\n"
        "    const answer = reply_of(v);\n"
        "    if (answer && answer.responseData && answer.responseData.resultCode === 1) then();\n"
        "    else say('本机没有安装网络会议客户端，无法发起或加入网络会议');\n"
        "  });\n"
        "}\n"
        "document.getElementById('share_desktop').onclick = function () {\n"
        "  ask('tolvs_shareDesktop', JSON.stringify({signature: '" +
        token +
        "'}), told('共享桌面已打开', '共享桌面未能打开', false));\n"
        "};\n"
        // A start is only asked of the web-meeting client, which tells its outcome itself; a join
        // answers the client's code (1: joining).
        "document.getElementById('start_web_meeting').onclick = function () {\n"
        "  with_client(function () {\n"
        "    ask('startwebmeet', JSON.stringify({sessionId: ''}), told('已请求发起网络会议', '网络会议未能发起', false));\n"
        "  });\n"
        "};\n"
        "document.getElementById('join_web_meeting').onclick = function () {\n"
        "  const password = document.getElementById('meeting_password').value;\n"
        "  with_client(function () {\n"
        "    ask('joinwebmeet', JSON.stringify({password: password}), told('正在加入网络会议', '未能加入网络会议', true));\n"
        "  });\n"
        "};\n"
        "</script></body></html>";
    return page;
}

scripted_answer meeting_page_server::answer(const recorded_request& request) const {
    std::string token;
    scripted_answer page = granted_page({"tolvs_commandMeeting"}, token);
    if (token.empty()) return page;
    std::string fields = "signature: '" + token + "'";
    for (const char* name : {"entId", "depId"}) {
        const std::string number = json_number(query_value(request.target, name));
        if (!number.empty()) fields += std::string(", ") + name + ": " + number;
    }
    page.body =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><title>视频会议</title></head>"
        "<body><p id=\"state\">正在开始会议…</p><p id=\"members\"></p><script>\n" +
        std::string(kMemberIds) +
        "var invited = '';\n"
        "function say(title, line) {\n"
        "  document.title = invited ? title + '：' + invited : title;\n"
        "  document.getElementById('state').textContent = line;\n"
        "}\n"
        "var opened = false, calling = 0, heard = false, left = false;\n"
        // Once the conference window opens and the members' invitation went out this page has nothing to
        // show: it closes its tab, or where it has none (the discovery tab) goes back to the page
        // that opened it.
        "function leave() {\n"
        "  if (!opened || calling > 0 || left) return;\n"
        "  left = true;\n"
        "  if (window.external.closeWindow) window.external.closeWindow();\n"
        "  else if (history.length > 1) history.back();\n"
        "  else say('视频会议已开始', '会议已在客户端中打开，可以关闭此页。');\n"
        "}\n"
        "function answered(v) {\n"
        "  var answer = null;\n"
        "  try { answer = typeof v === 'string' ? JSON.parse(v) : v; } catch (e) {}\n"
        "  if (!answer || answer.code !== 200) {\n"
        "    say('视频会议未能开始', '会议未能开始，请稍后再试。');\n"
        "    return;\n"
        "  }\n"
        "  opened = true;\n"
        // A chat's members come once the client has seen the page loaded, which may be after the
        // answer: without them yet, the page stays a while, so that they are not lost with it.
        "  setTimeout(leave, heard ? 0 : " + std::to_string(kMembersAwaitedMs) + ");\n"
        "}\n"
        // A chat hands the page its members: the conference calls them in, as many as it holds
        // (the user among them); a larger group chooses in the conference window.
        "function clientCall(members, self) {\n"
        "  heard = true;\n"
        "  const own = member_ids(self);\n"
        "  const others = member_ids(members).filter(id => /^[0-9]+$/.test(id) && !own.includes(id));\n"
        "  if (others.length > 0 && others.length < " + std::to_string(kConferenceMembers) +
        " && window.external && window.external.tolvs_commandMeeting) {\n"
        "    calling++;\n"
        "    invited = '邀请 ' + others.length + ' 位成员';\n"
        "    window.external.tolvs_commandMeeting(JSON.stringify({" + fields +
        ", members: others}), function () { calling--; leave(); });\n"
        "  } else if (others.length > 0) {\n"
        "    invited = '请在会议窗口中邀请 ' + others.length + ' 位成员';\n"
        "  }\n"
        "  document.getElementById('members').textContent = invited;\n"
        "  if (invited) document.title = document.title + '：' + invited;\n"
        "  leave();\n"
        "}\n"
        // Asked once the page has loaded: the client hands a page its members at that moment, so
        // they are here before the answer lets the page close.
        "window.addEventListener('load', function () {\n"
        "  if (window.external && window.external.tolvs_commandMeeting)\n"
        "    window.external.tolvs_commandMeeting(JSON.stringify({" +
        fields +
        "}), answered);\n"
        "  else say('视频会议未能开始', '请在客户端中打开此页。');\n"
        "});\n"
        "</script></body></html>";
    return page;
}

}  // namespace peers::loopback

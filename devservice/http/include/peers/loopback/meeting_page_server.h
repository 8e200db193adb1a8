#pragma once

#include <functional>
#include <string>
#include <vector>

#include "peers/loopback/http_peer.h"

namespace peers::loopback {

// The service's own page behind "pc_video_conference_immediate_url" on an http_peer. GET
// <path>?entId=E[&depId=D] answers a page that asks the client's page bridge to open the conference
// (`window.external.tolvs_commandMeeting` with the JSON text {"signature","entId","depId"}); the
// signature is a page token granted for that function alone at this request (`grant`, which files
// it where the service's authority check finds it). The page shows the bridge's answer in its title
// ("meeting: <answer>"), "meeting: no bridge" where the page has no `window.external`. A number
// that is no whole decimal number is left out of the JSON (the bridge reads -1). The page asks once
// it has loaded; a chat hands it the conversation's members first ("clientCall"), and the page calls
// the one other member by video ("call_video") before it closes, or says how many to invite from the
// conference window when there are more. Beside it, the
// start page (the browser's default page, which also makes this host one the client's bridge
// serves): the service's meeting page, whose buttons share the desktop ("share_desktop":
// `tolvs_shareDesktop` with a page token granted for it at this request), start a web meeting
// ("start_web_meeting": `startwebmeet`) and join one with the typed password
// ("join_web_meeting": `joinwebmeet`); its title says "会议: <answer>" after each.
// Beside them the audio meeting page behind "pc_audio_conference_immediate_url": the client hands
// it the chosen members and the signed-in user ("clientCall", two JSON arrays of {"id","name"}),
// and it calls each member but the user through the phone's page function "call_audio" (the local
// service has no conference bridge: the phone window holds the parties). Its title tells
// "audio meeting: ready", then "audio meeting: calling N".
// The peer's threads call into this object: it stops the peer when it goes.
class meeting_page_server {
public:
    // Files `token` where the service's authority check finds it, for those page functions alone.
    using granter = std::function<void(const std::string& token, const std::vector<std::string>& functions)>;

    meeting_page_server(http_peer& peer, granter grant, std::string path = "/meeting/immediate.html",
                        std::string start_path = "/meeting/start.html", std::string audio_path = "/meeting/audio.html");
    ~meeting_page_server() { peer_.stop(); }
    meeting_page_server(const meeting_page_server&) = delete;
    meeting_page_server& operator=(const meeting_page_server&) = delete;

    // The configured address: the client puts the enterprise's id in place of "#ENTERID".
    std::string page_url() const { return peer_.url(path_) + "?entId=#ENTERID"; }
    std::string start_url() const { return peer_.url(start_path_); }
    std::string audio_url() const { return peer_.url(audio_path_); }

private:
    scripted_answer answer(const recorded_request& request) const;
    scripted_answer start_page() const;
    // An HTML page whose fresh `token` is granted for `functions` alone; a 500 (and no token) when
    // no token could be made.
    scripted_answer granted_page(const std::vector<std::string>& functions, std::string& token) const;

    http_peer& peer_;
    granter grant_;
    std::string path_;
    std::string start_path_;
    std::string audio_path_;
};

}  // namespace peers::loopback

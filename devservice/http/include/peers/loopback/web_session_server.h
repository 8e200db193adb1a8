#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "peers/loopback/http_peer.h"

namespace peers::loopback {

// How the next task-data answers are made; the defaults give a well-formed exchange.
struct web_session_script {
    // The Set-Cookie values of the key request; empty: one cookie "QVSESSION=<fresh key>; Path=/".
    std::vector<std::string> key_cookies;
    // Other lines of the key request's answer, before its cookies (name, value).
    std::vector<std::pair<std::string, std::string>> key_headers;
    // The plain JSON document that is encrypted and sent as hexadecimal text.
    std::string document = R"({"count":1,"status":"NML_T000","dataSet":{}})";
    // When set, sent as it stands instead of the encrypted document (bad hex, an html page).
    std::optional<std::string> raw_body;
    // Content-Type of the task-data answer.
    std::string content_type = "text/plain; charset=UTF-8";
    // When not 0, the hexadecimal text is broken into lines of this many characters (CR LF).
    size_t line_length = 0;
    // Appended to the hexadecimal text (a stray odd digit, say).
    std::string tail;
};

// What the server read from the last task-data form, the ids decrypted.
struct web_session_form {
    bool decrypted = false;  // both given ids decrypted with the key of the request's cookie
    std::string session_id;
    std::string user_id;
    std::string culture;
    std::string raw_body;
};

// The web-session server of the web meeting launcher on an http_peer, under `base_path`:
// - POST <base>/interactions/getDummy.jsp sets the exchange key as a cookie (a fresh 16-character
//   key each time, or the scripted cookies);
// - POST <base>/interactions/getSessionData.jsp takes the key from the request's cookie of the
//   name the key request set first (the first 16 bytes of its value), decrypts the form's hexadecimal "sessionid" and "userid"
//   with it and the exchange vector (the service key "webapi_exchange_vector" of the service
//   keys file), and answers the scripted document encrypted the same way, as hexadecimal text.
//   Without a usable key it answers 403.
// The peer's threads call into this object: it stops the peer when it goes.
class web_session_server {
public:
    web_session_server(http_peer& peer, std::string base_path = "/websession");
    ~web_session_server();
    web_session_server(const web_session_server&) = delete;
    web_session_server& operator=(const web_session_server&) = delete;

    // The base URL of task links: "http://127.0.0.1:<port><base>".
    std::string base_url() const { return peer_.url(base_path_); }

    void set_script(web_session_script script);
    web_session_form last_form() const;

private:
    scripted_answer answer(const recorded_request& request);
    scripted_answer answer_key(const web_session_script& script);
    scripted_answer answer_task_data(const recorded_request& request, const web_session_script& script);

    http_peer& peer_;
    std::string base_path_;
    mutable std::mutex mutex_;
    web_session_script script_;
    web_session_form last_form_;
};

}  // namespace peers::loopback

/*
 * Asks the camera services for provinces, devices and stream addresses without blocking the
 * caller. Each Request method builds a request_record on the calling thread and hands it to a
 * worker, which fetches the URL, reads the answer and posts it as an event. True from such a
 * method means that a request was started, not that it succeeded. The asker's number travels in
 * the record and comes back in the reply, so a receiver can pick out its own answers with
 * camera_reply_for.
 */
#include "camera_request.h"

#include <atomic>
#include <memory>
#include <rapidjson/document.h>

#include "framework/text.h"
#include "httpwrap/http_client_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "meetroom_event_center.h"
#include "meetroom_events.h"
#include "meetroom_workers.h"
#include "qelcef/service_hosts.h"
#include "winport/outside_json.h"

namespace qel::meetroom {

namespace {

using kx::utility::url_encode;
using kx::utility::utf8_to_wide;
using kx::utility::wide_to_ansi;
using kx::utility::wide_to_utf8;

constexpr const wchar_t* directory_key = L"qel_kelvo_interface_url";
// Stands in the logged URL where the token would be.
constexpr const wchar_t* hidden_value = L"***";

// A request as its thread sees it: the URL sent, the URL as logged, and what the event carries.
struct request_record {
    std::wstring url;
    std::wstring logged_url;
    camera_reply reply;
};

// Percent-encodes the text, so that characters such as & or = inside a value cannot split the
// query.
std::wstring encoded(const std::wstring& text) {
    return utf8_to_wide(url_encode(wide_to_ansi(text.c_str())));
}

// A format that fails gives an empty text, not an error, so the URL then consists of its base
// alone.
std::wstring formatted(const wchar_t* format, auto... values) {
    return kx::utility::format_wide(format, values...).value_or(std::wstring());
}

std::unique_ptr<request_record> new_request(uint64_t asker) {
    auto request = std::make_unique<request_record>();
    request->reply.asker = asker;
    return request;
}

// The request's address, `base` and the query that `query` makes around a token: the user's token
// only when the address is a service origin's, else none; the logged form never shows it.
template <class Query>
void set_token_address(request_record& request, const std::wstring& base, const std::wstring& token, Query query) {
    // `query` may run three times, with an empty text, the encoded token and the hidden value, so
    // it must give the same result for the same argument and change nothing.
    const std::wstring without = base + query(L"");
    bool left_out = false;
    // `without` is the address to fall back on, and `left_out` reports which of the two was taken.
    request.url = qelcef::token_address(base + query(encoded(token).c_str()), without, left_out);
    if (left_out)
        QEL_LOG_INFO(L"CameraRequest: no service origin's address, the token is left out: %ls",
                     without.substr(0, without.find_first_of(L"?#")).c_str());
    request.logged_url = left_out ? without : base + query(hidden_value);
}

// Posts the record's reply with `text` as the one payload of event `id`.
void post_reply(UiLib::EventCenter& events, uint32_t id, request_record& record, std::wstring text) {
    // The reply is moved out of the record here and in the next line, so a record can be posted
    // once.
    record.reply.text = std::move(text);
    events.PostEvent(id, 0, 0, std::make_shared<camera_reply>(std::move(record.reply)));
}

// GETs the record's URL through a new client of the HTTP component; false when none was had.
bool fetch(kx::imain* host, const request_record& request, const wchar_t* who, std::wstring& body) {
    worker_http_client client(meetroom_workers(), host);
    if (!client) return false;
    std::string bytes;
    // A result other than 0 is logged but does not end the request: what was received, perhaps
    // nothing, still goes on to the caller. False is kept for having no client.
    const int result = client->get_text(request.url.c_str(), bytes);
    if (result != 0) QEL_LOG_ERROR(L"%ls(): http get[%ls] fail[%d]", who, request.logged_url.c_str(), result);
    body = utf8_to_wide(bytes);
    return true;
}

// Null covers three cases alike: `object` is no object, the key is missing, or its value is no
// object.
const rapidjson::Value* object_member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() || !found->value.IsObject() ? nullptr : &found->value;
}

// Takes a null `object`, so lookups can be chained and checked once at the end.
const rapidjson::Value* string_member(const rapidjson::Value* object, const char* key) {
    if (!object || !object->IsObject()) return nullptr;
    const auto found = object->FindMember(key);
    return found == object->MemberEnd() || !found->value.IsString() ? nullptr : &found->value;
}

// The streaming server's reply body: the named member of "EasyDarwin"."Body" when the reply has
// the documented shape and says "200"; logged and false otherwise.
bool stream_reply_value(const std::wstring& body, const char* key, const wchar_t* who, std::wstring& value) {
    // The pointers found below lead into `document`, so `value` is copied out before the function
    // returns.
    const std::string bytes = wide_to_utf8(body);
    rapidjson::Document document;
    // Without recursion: a reply nested as deep as the service sends would end the stack.
    winport::json::parse(document, bytes.data(), bytes.size());
    const rapidjson::Value* root = document.HasParseError() ? nullptr : object_member(document, "EasyDarwin");
    const rapidjson::Value* header = root ? object_member(*root, "Header") : nullptr;
    const rapidjson::Value* code = string_member(header, "ErrorNum");
    const rapidjson::Value* reply = root ? object_member(*root, "Body") : nullptr;
    const rapidjson::Value* found = string_member(reply, key);
    // One check covers each step above, since a miss anywhere ends in null. An "ErrorNum" sent as
    // a number and not as a string also lands here.
    if (!code || !found) {
        QEL_LOG_ERROR(L"%ls(): json parse fail", who);
        return false;
    }
    if (std::string(code->GetString(), code->GetStringLength()) != "200") {
        QEL_LOG_ERROR(L"%ls(): fail, code[%ls]", who, utf8_to_wide(code->GetString()).c_str());
        return false;
    }
    value = utf8_to_wide(std::string(found->GetString(), found->GetStringLength()));
    return true;
}

// The substring rules of the reply's "Service" text: a negative start counts as 0, a negative
// length as 0, a length past the end stops at the end.
std::wstring mid(const std::wstring& text, long start, long length) {
    if (start < 0) start = 0;
    if (length < 0) length = 0;
    // substr throws when the start is past the end, so that case is answered first with an empty
    // text.
    if (static_cast<size_t>(start) >= text.size()) return {};
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

// Gives -1 when `part` is missing, which callers turn into a start or a length and leave to `mid`
// to bound.
long position(const std::wstring& text, const wchar_t* part) {
    const size_t found = text.find(part);
    return found == std::wstring::npos ? -1 : static_cast<long>(found);
}

template <class Work>
void start_thread(std::unique_ptr<request_record> request, Work work) {
    // The shared pointer makes the closure copyable, which a unique_ptr captured in it would
    // prevent. It also keeps the record alive until the work is done.
    meetroom_workers().start([request = std::shared_ptr<request_record>(std::move(request)), work]() mutable {
        work(*request);
    });
}

}  // namespace

// Numbers start at 1 and grow by one, so 0 is not handed out at the start; the atomic counter lets
// several threads ask at once.
uint64_t new_camera_asker() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// The cast is unchecked, so this may be called only for events whose first payload is a
// camera_reply. The result is null for another asker's reply and otherwise lives as long as the
// payload.
const camera_reply* camera_reply_for(const UiLib::EventArgs& args, uint64_t asker) {
    const auto* reply = static_cast<const camera_reply*>(args.spParam1.get());
    return reply && reply->asker == asker ? reply : nullptr;
}

// For "IP=host;Port=554;" the address starts at 3 and the first semicolon is at 7, which gives
// "host". The rest is "Port=554;", where the port runs from 5 to the semicolon at 8, so the result
// is "host:554". The second semicolon is needed too: without it the length is negative and the
// port comes out empty.
std::wstring stream_address_of_service(const std::wstring& service) {
    const long ip = position(service, L"IP=") + 3;
    const long end = position(service, L";");
    const std::wstring address = mid(service, ip, end - ip);
    const std::wstring rest = mid(service, end + 1, static_cast<long>(service.size()));
    const long port_start = position(rest, L"Port=") + 5;
    const std::wstring port = mid(rest, port_start, position(rest, L";") - port_start);
    return address + L":" + port;
}

bool CameraRequest::RequestProvince(uint64_t asker) {
    // The base address and the token are read on the calling thread; the worker sees just the
    // finished record.
    const std::wstring base = context_.base_url ? context_.base_url() : std::wstring();
    if (base.empty()) {
        QEL_LOG_ERROR(L"CameraRequest::RequestProvince(): fail, url[%ls] empty", directory_key);
        return false;
    }
    const std::wstring token = context_.token ? context_.token() : std::wstring();
    auto request = new_request(asker);
    set_token_address(*request, base, token, [](const wchar_t* value) {
        return formatted(L"emergency/getProvince.html?token=%ls", value);
    });
    // Captures the host and the event center, not `this`, so the thread does not touch the
    // CameraRequest. Both must outlive the work.
    start_thread(std::move(request), [host = context_.host, events = &events_](request_record& record) {
        std::wstring body;
        // Without a client no event is posted, so an asker must not count on an answer to each
        // request.
        if (!fetch(host, record, L"CameraRequest::RequestProvince", body)) return;
        post_reply(*events, EVT_MR_REQUEST_PROVINCE, record, std::move(body));
    });
    return true;
}

bool CameraRequest::RequestDevice(uint64_t asker, int32_t province_id, int32_t enterprise_id,
                                  int32_t department_id, int32_t page, int32_t page_size) {
    const std::wstring base = context_.base_url ? context_.base_url() : std::wstring();
    if (base.empty()) {
        QEL_LOG_ERROR(L"CameraRequest::RequestDevice(): fail, url[%ls] empty", directory_key);
        return false;
    }
    const wchar_t* path =
        L"emergency/getDevice.html?token=%ls&enterId=%d&deptId=%d&page=%d&pageSize=%d&provinceId=%d";
    const std::wstring token = context_.token ? context_.token() : std::wstring();
    auto request = new_request(asker);
    set_token_address(*request, base, token, [&](const wchar_t* value) {
        // The arguments follow the order of the placeholders in `path`, where the province comes
        // last, and not the order of the parameters.
        return formatted(path, value, enterprise_id, department_id, page, page_size, province_id);
    });
    // Sent back with the reply, so the receiver knows which province the devices belong to.
    request->reply.province_id = province_id;
    start_thread(std::move(request), [host = context_.host, events = &events_](request_record& record) {
        std::wstring body;
        if (!fetch(host, record, L"CameraRequest::RequestDevice", body)) return;
        post_reply(*events, EVT_MR_REQUEST_DEVICE, record, std::move(body));
    });
    return true;
}

bool CameraRequest::RequestStartCmsStream(uint64_t asker, const std::wstring& server,
                                          const std::wstring& serial, int32_t channel) {
    if (server.empty()) {
        QEL_LOG_ERROR(L"CameraRequest::RequestStartCmsStream(): fail, url empty");
        return false;
    }
    auto request = new_request(asker);
    // No user token is part of this address, so the same text can be logged.
    request->url = server + formatted(L"/api/v1/startdevicestream?device=%ls&channel=%d&reserve=1",
                                      encoded(serial).c_str(), channel);
    request->logged_url = request->url;
    // The reply names the camera by its serial as given, not by the encoded form in the URL.
    request->reply.serial = serial;
    start_thread(std::move(request), [host = context_.host, events = &events_](request_record& record) {
        const wchar_t* who = L"CameraRequest::RequestStartCmsStream";
        std::wstring body, service;
        // A missing client, an unexpected reply shape and a code other than "200" all end here
        // without an event.
        if (!fetch(host, record, who, body) || !stream_reply_value(body, "Service", who, service)) return;
        post_reply(*events, EVT_MR_CMS_STREAM, record, stream_address_of_service(service));
    });
    return true;
}

// The third text is unnamed and has no effect on the request. The steps match those of
// RequestStartCmsStream, but the reply's "URL" is passed on as it is, not assembled from parts.
bool CameraRequest::RequestRtmpStream(uint64_t asker, const std::wstring& server, const std::wstring& serial,
                                      const std::wstring&, int32_t channel) {
    if (server.empty()) {
        QEL_LOG_ERROR(L"CameraRequest::RequestRtmpStream(): fail, url empty");
        return false;
    }
    auto request = new_request(asker);
    request->url = server + formatted(L"/api/v1/getdevicestream?device=%ls&channel=%d&reserve=1",
                                      encoded(serial).c_str(), channel);
    request->logged_url = request->url;
    request->reply.serial = serial;
    start_thread(std::move(request), [host = context_.host, events = &events_](request_record& record) {
        const wchar_t* who = L"CameraRequest::RequestRtmpStream";
        std::wstring body, url;
        if (!fetch(host, record, who, body) || !stream_reply_value(body, "URL", who, url)) return;
        // stream_reply_value accepts an empty string as found, so an empty address has to be
        // caught here.
        if (url.empty()) {
            QEL_LOG_ERROR(L"CameraRequest::RequestRtmpStream(): rtmp empty");
            return;
        }
        post_reply(*events, EVT_MR_RTMP_STREAM, record, std::move(url));
    });
    return true;
}

// One instance serves all callers, made on first use and tied to the plugin's event center.
CameraRequest& camera_request() {
    static CameraRequest requests(meetroom_event_center());
    return requests;
}

}  // namespace qel::meetroom

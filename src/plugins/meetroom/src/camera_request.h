#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "interface/imain.h"
#include "uilib/event_center.h"

namespace qel::meetroom {

// What the requests read outside the plug-in.
struct camera_context {
    qel::kx::imain* host = nullptr;          // hands out the HTTP component's clients
    std::function<std::wstring()> base_url;  // web key "qel_kelvo_interface_url"
    std::function<std::wstring()> token;     // the signed-in user's access token
};

// What a request answers, the event's one shared payload (`spParam1`): every handler of the
// centre reads the same record and none releases it; only the one that asked takes it.
struct camera_reply {
    uint64_t asker = 0;       // the number the request was made with
    int32_t province_id = 0;  // of a device request
    std::wstring text;        // the reply's body, the streaming service's "host:port" or the stream URL
    std::wstring serial;      // the camera of a stream request
};

// A number no other asker of the process holds (each conference window takes one).
uint64_t new_camera_asker();
// The reply an event of the requests carries when `asker` made the request, else null.
const camera_reply* camera_reply_for(const UiLib::EventArgs& args, uint64_t asker);

// The camera directory and the streaming servers: each request runs on its own detached thread
// and reports as an event of meetroom's event centre carrying a `camera_reply` for `asker`.
// Called on the UI thread; true when the thread started.
class CameraRequest {
public:
    explicit CameraRequest(UiLib::EventCenter& events) : events_(events) {}

    void SetContext(camera_context context) { context_ = std::move(context); }

    bool RequestProvince(uint64_t asker);
    bool RequestDevice(uint64_t asker, int32_t province_id, int32_t enterprise_id, int32_t department_id,
                       int32_t page, int32_t page_size);
    bool RequestStartCmsStream(uint64_t asker, const std::wstring& server, const std::wstring& serial,
                               int32_t channel);
    bool RequestRtmpStream(uint64_t asker, const std::wstring& server, const std::wstring& serial,
                           const std::wstring& protocol, int32_t channel);

private:
    UiLib::EventCenter& events_;
    camera_context context_;
};

// "IP=<address>;Port=<port>;" as "<address>:<port>".
std::wstring stream_address_of_service(const std::wstring& service);

// The plug-in's requests.
CameraRequest& camera_request();

}  // namespace qel::meetroom

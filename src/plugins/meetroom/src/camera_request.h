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

// The camera directory and the streaming servers: each request runs on its own detached thread
// and reports as an event of meetroom's event centre (payload texts are new istr objects with one
// reference, which the handler releases). Called on the UI thread; true when the thread started.
class CameraRequest {
public:
    explicit CameraRequest(UiLib::EventCenter& events) : events_(events) {}

    void SetContext(camera_context context) { context_ = std::move(context); }

    bool RequestProvince();
    bool RequestDevice(int32_t province_id, int32_t enterprise_id, int32_t department_id, int32_t page,
                       int32_t page_size);
    bool RequestStartCmsStream(const std::wstring& server, const std::wstring& serial, int32_t channel);
    bool RequestRtmpStream(const std::wstring& server, const std::wstring& serial,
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

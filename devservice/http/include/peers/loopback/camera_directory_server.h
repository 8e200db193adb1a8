#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "peers/loopback/http_peer.h"

namespace peers::loopback {

// One camera of the directory. Type 101 streams through the streaming server's CMS start (its
// "cmsUrl" is the server), type 102 names its RTMP address directly ("rtmp").
struct directory_camera {
    std::string serial;
    std::string name;
    int type = 101;
    std::string rtmp;
    std::string snap_url;
    double lng = 0;
    double lat = 0;
    std::string title;
    std::string address;
};

struct directory_province {
    int id = 0;
    std::string name;
    std::vector<directory_camera> cameras;
};

// The enterprise camera directory and an EasyDarwin-style streaming server on an http_peer:
// - GET <directory>/emergency/getProvince.html?token=T: {"code":0,"data":[{"provinceId","provinceName"}]};
// - GET <directory>/emergency/getDevice.html?token=T&...&page=P&pageSize=S&provinceId=I: that page
//   of the province's cameras {"serial","name","cmsUrl","rtmp","snapUrl","type","gis":{...}};
//   both answer {"code":401,"data":[]} for a token the server did not issue;
// - GET <streams>/api/v1/startdevicestream?device=D&channel=C&reserve=1: Body "Service"
//   "IP=127.0.0.1;Port=<this server's port>;" for a known camera of type 101 (the API is also
//   served at the root, as the service that address names);
// - GET <streams>/api/v1/getdevicestream?device=D&channel=C&reserve=1: Body "URL" the camera's
//   stream on the RTMP server; "ErrorNum" "404" (and empty Body texts) for an unknown device.
// Seeded with two provinces (广东省 44, 浙江省 33), one camera of each type in each. The peer's threads call into this object: it stops the peer when it goes.
class camera_directory_server {
public:
    camera_directory_server(http_peer& peer, std::string rtmp_base, std::string directory_path = "/kelvo/",
                            std::string streams_path = "/streams");
    ~camera_directory_server();
    camera_directory_server(const camera_directory_server&) = delete;
    camera_directory_server& operator=(const camera_directory_server&) = delete;

    // The value of "qel_kelvo_interface_url": the directory's base, ending in "/".
    std::string directory_url() const { return peer_.url(directory_path_); }
    // The streaming server's address as the cameras name it (no trailing "/").
    std::string streams_url() const { return peer_.url(streams_path_); }

    // A fresh token the directory answers from now on.
    std::string issue_token();
    void accept_token(const std::string& token);
    // Also answers the tokens `check` accepts (the service's own login tokens).
    void set_token_check(std::function<bool(const std::string&)> check);
    const std::vector<directory_province>& provinces() const { return provinces_; }
    // The device values of the stream requests, decoded, in arrival order.
    std::vector<std::string> requested_devices() const;

private:
    scripted_answer answer_directory(const recorded_request& request);
    scripted_answer answer_streams(const recorded_request& request);
    const directory_camera* find_camera(const std::string& serial) const;

    http_peer& peer_;
    std::string rtmp_base_;
    std::string directory_path_;
    std::string streams_path_;
    std::vector<directory_province> provinces_;
    mutable std::mutex mutex_;
    std::set<std::string> tokens_;
    std::function<bool(const std::string&)> token_check_;
    std::vector<std::string> requested_devices_;
    uint64_t issued_ = 0;
};

// The decoded value of `name` in a request target's query (form decoding: "+" is a space).
std::string query_value(const std::string& target, const std::string& name);

}  // namespace peers::loopback

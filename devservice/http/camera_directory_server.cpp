#include "peers/loopback/camera_directory_server.h"

#include <cstdio>
#include <random>

namespace peers::loopback {
namespace {

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string json_real(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

scripted_answer json_answer(std::string body) {
    scripted_answer answer;
    answer.headers = {{"Content-Type", "application/json; charset=UTF-8"}};
    answer.body = std::move(body);
    return answer;
}

std::string stream_reply(const std::string& error, const std::string& body_key, const std::string& value) {
    return R"({"EasyDarwin":{"Header":{"CSeq":"1","ErrorNum":)" + json_string(error) +
           R"(,"ErrorString":"","MessageType":"MSG_SC_START_DEVICE_STREAM_ACK","Version":"1.0"},"Body":{)" +
           json_string(body_key) + ":" + json_string(value) + "}}}";
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int number_of(const std::string& text, int fallback) {
    try {
        return text.empty() ? fallback : std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

}  // namespace

std::string query_value(const std::string& target, const std::string& name) {
    const size_t query = target.find('?');
    if (query == std::string::npos) return {};
    size_t at = query + 1;
    while (at <= target.size()) {
        size_t end = target.find('&', at);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name) {
            const std::string raw = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            std::string value;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '+') {
                    value += ' ';
                } else if (raw[i] == '%' && i + 2 < raw.size() && hex_digit(raw[i + 1]) >= 0 &&
                           hex_digit(raw[i + 2]) >= 0) {
                    value += static_cast<char>(hex_digit(raw[i + 1]) << 4 | hex_digit(raw[i + 2]));
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            return value;
        }
        at = end + 1;
    }
    return {};
}

camera_directory_server::camera_directory_server(http_peer& peer, std::string rtmp_base,
                                                 std::string directory_path, std::string streams_path)
    : peer_(peer),
      rtmp_base_(std::move(rtmp_base)),
      directory_path_(std::move(directory_path)),
      streams_path_(std::move(streams_path)) {
    const auto camera = [&](std::string serial, std::string name, int type, double lng, double lat,
                            std::string title, std::string address) {
        directory_camera made{serial,           std::move(name),   type, "", "", lng, lat,
                              std::move(title), std::move(address)};
        if (type == 102) made.rtmp = rtmp_base_ + "/" + serial;
        made.snap_url = peer_.url("/snap/" + serial + ".jpg");
        return made;
    };
    provinces_ = {
        {44,
         "广东省",
         {camera("gd-101", "广州塔", 101, 113.324520, 23.106430, "广州塔", "广州市海珠区阅江西路222号"),
          camera("gd-102", "深圳湾", 102, 113.952450, 22.524560, "深圳湾公园", "深圳市南山区滨海大道")}},
        {33,
         "浙江省",
         {camera("zj-101", "西湖", 101, 120.155070, 30.274084, "西湖", "杭州市西湖区龙井路1号"),
          camera("zj-102", "钱江新城", 102, 120.219375, 30.259244, "钱江新城", "杭州市上城区富春路")}},
    };
    peer_.respond(directory_path_ + "emergency/",
                  [this](const recorded_request& request) { return answer_directory(request); });
    for (const std::string& prefix : {streams_path_ + "/api/v1/", std::string("/api/v1/")})
        peer_.respond(prefix, [this](const recorded_request& request) { return answer_streams(request); });
}

camera_directory_server::~camera_directory_server() {
    peer_.stop();
}

void camera_directory_server::set_token_check(std::function<bool(const std::string&)> check) {
    std::lock_guard hold(mutex_);
    token_check_ = std::move(check);
}

std::string camera_directory_server::issue_token() {
    std::random_device random;
    std::lock_guard hold(mutex_);
    const std::string token = "kv" + std::to_string(++issued_) + "t" + std::to_string(random());
    tokens_.insert(token);
    return token;
}

void camera_directory_server::accept_token(const std::string& token) {
    std::lock_guard hold(mutex_);
    tokens_.insert(token);
}

std::vector<std::string> camera_directory_server::requested_devices() const {
    std::lock_guard hold(mutex_);
    return requested_devices_;
}

const directory_camera* camera_directory_server::find_camera(const std::string& serial) const {
    for (const auto& province : provinces_)
        for (const auto& camera : province.cameras)
            if (camera.serial == serial) return &camera;
    return nullptr;
}

scripted_answer camera_directory_server::answer_directory(const recorded_request& request) {
    const std::string token = query_value(request.target, "token");
    bool known = false;
    // The peer's threads answer while the service is still being set up: the check is read as the
    // tokens are, under the lock its setter takes.
    std::function<bool(const std::string&)> check;
    {
        std::lock_guard hold(mutex_);
        known = tokens_.count(token) != 0;
        check = token_check_;
    }
    if (!known && !(check && !token.empty() && check(token))) return json_answer(R"({"code":401,"data":[]})");
    const std::string path = request.target.substr(0, request.target.find('?'));
    std::string data;
    if (path == directory_path_ + "emergency/getProvince.html") {
        for (const auto& province : provinces_)
            data += std::string(data.empty() ? "" : ",") + R"({"provinceId":)" + std::to_string(province.id) +
                    R"(,"provinceName":)" + json_string(province.name) + "}";
    } else if (path == directory_path_ + "emergency/getDevice.html") {
        const int province_id = number_of(query_value(request.target, "provinceId"), -1);
        const int page = std::max(1, number_of(query_value(request.target, "page"), 1));
        const int size = std::max(1, number_of(query_value(request.target, "pageSize"), 30));
        for (const auto& province : provinces_) {
            if (province.id != province_id) continue;
            for (size_t i = static_cast<size_t>(page - 1) * size;
                 i < province.cameras.size() && i < static_cast<size_t>(page) * size; ++i) {
                const directory_camera& camera = province.cameras[i];
                data += std::string(data.empty() ? "" : ",") + R"({"serial":)" + json_string(camera.serial) +
                        R"(,"name":)" + json_string(camera.name) + R"(,"cmsUrl":)" +
                        json_string(camera.type == 101 ? streams_url() : "") + R"(,"rtmp":)" +
                        json_string(camera.rtmp) + R"(,"snapUrl":)" + json_string(camera.snap_url) +
                        R"(,"type":)" + std::to_string(camera.type) + R"(,"gis":{"lng":)" +
                        json_real(camera.lng) + R"(,"lat":)" + json_real(camera.lat) + R"(,"title":)" +
                        json_string(camera.title) + R"(,"address":)" + json_string(camera.address) + "}}";
            }
        }
    } else {
        scripted_answer missing;
        missing.status = 404;
        return missing;
    }
    return json_answer(R"({"code":0,"data":[)" + data + "]}");
}

scripted_answer camera_directory_server::answer_streams(const recorded_request& request) {
    const std::string device = query_value(request.target, "device");
    {
        std::lock_guard hold(mutex_);
        requested_devices_.push_back(device);
    }
    const std::string path = request.target.substr(0, request.target.find('?'));
    const directory_camera* camera = find_camera(device);
    // The service a stream start names is this server, which serves the API at its root too.
    const std::string api = path.rfind(streams_path_, 0) == 0 ? path.substr(streams_path_.size()) : path;
    if (api == "/api/v1/startdevicestream")
        return json_answer(camera && camera->type == 101
                               ? stream_reply("200", "Service", "IP=127.0.0.1;Port=" + std::to_string(peer_.port()) + ";")
                               : stream_reply("404", "Service", ""));
    if (api == "/api/v1/getdevicestream") {
        if (!camera) return json_answer(stream_reply("404", "URL", ""));
        return json_answer(stream_reply("200", "URL", rtmp_base_ + "/" + device));
    }
    scripted_answer missing;
    missing.status = 404;
    return missing;
}

}  // namespace peers::loopback

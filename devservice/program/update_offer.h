#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "peers/loopback/http_peer.h"

// An update the local service offers (--offer-update FOLDER): the one patch archive
// "patch_<version>.zip" of the folder, made by the build from the install tree, served on the HTTP
// side with the update configuration the host's update window reads, and answered as the latest
// version to every channel.
namespace devservice {

struct OfferedUpdate {
    std::string version;  // from the archive's name: digits and dots only
    std::string name;     // "patch_<version>.zip"
    std::string bytes;    // the archive, read once at start
    std::string md5;      // lower case, as the configuration gives it
};

// The folder's one "patch_<version>.zip"; nothing, with the reason, when there is none, more than
// one, or it cannot be read.
std::optional<OfferedUpdate> load_offered_update(const std::filesystem::path& folder, std::string& error);

// The update configuration ("update_config.json") offering `update` as an incremental patch
// (style 0) at `base_url` + its name.
std::string update_config_json(const OfferedUpdate& update, const std::string& base_url);

// Serves the configuration and the archive under "/update/" on `http`; returns the update address
// the client reads (`update_addr`, "pc_update_server_url"): "http://127.0.0.1:<port>/update/".
std::string serve_offered_update(peers::loopback::http_peer& http, const OfferedUpdate& update);

// From now on (`hold`) downloads of the served archive send half of it and wait; or (not `hold`)
// the held ones go on and later ones are whole.
void hold_offered_download(peers::loopback::http_peer& http, const OfferedUpdate& update, bool hold);

}  // namespace devservice

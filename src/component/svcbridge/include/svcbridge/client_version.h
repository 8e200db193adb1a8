#pragma once

#include <string>

#include "interface/imain.h"

namespace qel::pub {

// The client's own software id and version: `sid` and `ver` of section VersionInfo in
// Version.ini in the program folder of `host` (empty without a host or a file).
struct ClientVersion {
    std::wstring sid;
    std::wstring version;
};

ClientVersion ReadClientVersion(qel::kx::imain* host);

}  // namespace qel::pub

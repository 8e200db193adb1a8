#pragma once

#include <cstdint>
#include <rpc/enterprise_types.h>

#include "peers/loopback/enter_service.h"

namespace loopback {

// Fills the reply's `result` and `size` with the file compact-encoded and zlib-compressed, or
// with what `fault` sends instead (other_enterprise is the caller's: it passes that file).
void pack_enterprise_file(enter_rpc::DownloadEnterFileResult& reply,
                          const enter_rpc::EnterFileInfoSearch& file, EnterFileFault fault);

}  // namespace loopback

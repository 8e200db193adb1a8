#pragma once

#include <cstdint>
#include <rpc/enterprise_types.h>
#include <string>

namespace parlo::service::enter {

namespace rpc_enter = ::pro::ferlo::vod::cross::client::enter::service;

// How reading the enterprise file of a download reply ended.
enum class EnterFileRead {
    decoded,
    noFile,            // size 0: nothing came
    uncompressFailed,  // an implausible size, no memory, a stream that does not inflate or that
                       // inflates to another length than the announced one
    unserializeFailed  // the inflated bytes are not an EnterFileInfoSearch
};

// Inflates the reply's file into a buffer that grows with what really inflates, bounded by the
// announced size, and decodes it in place. The size is checked first: below 0 or above the
// engine's largest inflated message is refused. Each failure is logged under the download's
// completion with `reqid`.
EnterFileRead readEnterFile(const rpc_enter::DownloadEnterFileResult& reply, std::uint32_t reqid,
                            rpc_enter::EnterFileInfoSearch& file);

}  // namespace parlo::service::enter

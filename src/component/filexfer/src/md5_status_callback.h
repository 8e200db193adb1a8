#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "filexfer/isession.h"
#include "framework/md5.h"

namespace qel::file_trans {

// Hashing progress of one session: the file size and, at most once per eight changed readings
// and 300 ms, the bytes done go into the session; no event is sent. It stops the digest once
// the engine's cancel flag is set: the flag outlives the digest, so a cancel never writes into
// this object.
class md5_status_callback_impl final : public IStatusCallback {
public:
    md5_status_callback_impl(isession* session, const std::atomic<int32_t>& cancel_flag)
        : session_(session), cancel_flag_(cancel_flag) {}

    int32_t on_progress(uint64_t bytes_done, uint64_t file_size) override;

private:
    isession* session_;
    const std::atomic<int32_t>& cancel_flag_;
    std::optional<int64_t> last_update_;
    uint64_t counted_calls_ = 0;
    std::optional<uint64_t> last_done_;
};

}  // namespace qel::file_trans

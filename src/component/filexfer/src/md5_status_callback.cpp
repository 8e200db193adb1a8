#include "md5_status_callback.h"

#include "speed_meter.h"

namespace qel::file_trans {

int32_t md5_status_callback_impl::on_progress(uint64_t bytes_done, uint64_t file_size) {
    session_->set_file_size(file_size);
    if (last_done_ != bytes_done) {
        last_done_ = bytes_done;
        if (counted_calls_++ % 8 == 0) {
            const int64_t now = now_tick();
            if (!last_update_) {
                last_update_ = now;
            } else if (now - *last_update_ > 300) {
                session_->set_transferred(bytes_done);
                last_update_ = now;
            }
        }
    }
    return cancel_flag_.load() != 0 ? -1 : 0;
}

}  // namespace qel::file_trans

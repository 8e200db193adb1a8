#include "sipua/rtp_payload_map.h"

namespace sipua {

bool rtp_payload_map::add(const codec_record& record) {
    if (count_ == capacity) return false;
    records_[count_++] = record;
    return true;
}

void rtp_payload_map::clear() {
    count_ = 0;
    cache_ = nullptr;
}

const codec_record* rtp_payload_map::find(uint8_t payload_type) {
    if (cache_ && cache_->payload_type == payload_type) return cache_;
    for (size_t i = 0; i < count_; ++i) {
        if (records_[i].payload_type == payload_type) return cache_ = &records_[i];
    }
    return nullptr;
}

}  // namespace sipua

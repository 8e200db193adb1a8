#include "sipua/media_sample.h"

#include <cstring>
#include <new>

namespace sipua {

media_sample* media_sample::create(media_kind kind, const media_format& format, const uint8_t* data,
                                   uint32_t size, uint64_t timestamp, uint32_t flags) {
    media_sample* sample = new (std::nothrow) media_sample(kind, format);
    if (!sample) return nullptr;
    try {
        sample->data_.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        delete sample;
        return nullptr;
    }
    sample->timestamp_ = timestamp;
    sample->flags_ = flags;
    return sample;
}

uint32_t media_sample::release() {
    const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool media_sample::set_format(media_kind kind, const format_buffer& format) {
    if (kind != kind_ || !format.data || format.size != sizeof(media_format)) return false;
    std::memcpy(&format_, format.data, sizeof format_);
    return true;
}

bool media_sample::get_format(media_kind kind, format_buffer& format) {
    if (kind != kind_ || !format.data || format.size != sizeof(media_format)) return false;
    std::memcpy(format.data, &format_, sizeof format_);
    format.size = sizeof format_;
    return true;
}

}  // namespace sipua

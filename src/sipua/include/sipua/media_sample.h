#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "sipua/rtp_packet.h"

namespace sipua {

// A medium's format: codec id, then sample rate and channels (audio) or width and height (video).
struct media_format {
    uint32_t codec_id = 0;
    uint32_t rate_or_width = 0;
    uint32_t channels_or_height = 0;
};
static_assert(sizeof(media_format) == 12, "formats travel in 12-byte records");

// A pointer and a size; get operations write the needed size back.
struct format_buffer {
    void* data;
    uint32_t size;
};

constexpr uint32_t sample_flag_key = 1;

// One reference-counted media frame handed between sipua and the play library.
class if_media_sample {
public:
    virtual uint32_t add_ref() = 0;
    // Deletes the sample at 0.
    virtual uint32_t release() = 0;
    virtual const uint8_t* data() = 0;
    virtual uint32_t size() = 0;
    virtual uint64_t timestamp() = 0;
    virtual uint32_t codec_id() = 0;
    virtual uint32_t flags() = 0;
    // Only a 12-byte record of the sample's own kind is accepted.
    virtual bool set_format(media_kind kind, const format_buffer& format) = 0;
    virtual bool get_format(media_kind kind, format_buffer& format) = 0;

protected:
    virtual ~if_media_sample() = default;
};

// A sample sipua makes from received media: it owns a copy of the bytes.
class media_sample final : public if_media_sample {
public:
    // Null when memory is short.
    static media_sample* create(media_kind kind, const media_format& format, const uint8_t* data,
                                uint32_t size, uint64_t timestamp, uint32_t flags);

    uint32_t add_ref() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t release() override;
    const uint8_t* data() override { return data_.data(); }
    uint32_t size() override { return static_cast<uint32_t>(data_.size()); }
    uint64_t timestamp() override { return timestamp_; }
    uint32_t codec_id() override { return format_.codec_id; }
    uint32_t flags() override { return flags_; }
    bool set_format(media_kind kind, const format_buffer& format) override;
    bool get_format(media_kind kind, format_buffer& format) override;

private:
    media_sample(media_kind kind, const media_format& format) : kind_(kind), format_(format) {}
    ~media_sample() override = default;

    std::atomic<uint32_t> references_{1};
    media_kind kind_;
    media_format format_;
    std::vector<uint8_t> data_;
    uint64_t timestamp_ = 0;
    uint32_t flags_ = 0;
};

}  // namespace sipua

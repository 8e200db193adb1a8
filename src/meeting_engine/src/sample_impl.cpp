/*
 * Builds reference-counted media samples whose bytes are either a private heap copy or a view into
 * a packet kept alive by a reference. The two factories return a sample holding one reference that
 * belongs to the caller, and the last release destroys it. Whether packet_ is set decides how the
 * bytes are given up.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "meeting_engine/buffer.h"
#include "meeting_engine/media_sample.h"

namespace qelconf {
namespace {

// Zero means an unknown type, which both attribute calls refuse; the largest size here must fit in
// attribute_.
unsigned attribute_size(int type) {
    if (type == attribute_record12) return 12;
    if (type == attribute_video_format) return 16;
    return 0;
}

class sample_impl final : public if_media_sample {
public:
    sample_impl(unsigned timestamp, unsigned fourcc, int key_frame)
        : fourcc_(fourcc), key_frame_(key_frame), timestamp_(timestamp) {}

    // Points into the packet and holds one reference on it (CSampleFromPacket): no copy.
    void refer(IBuffer* packet, const std::uint8_t* data, unsigned size) {
        packet->add_ref();
        packet_ = packet;
        // The cast only lets borrowed and owned bytes share one field; borrowed bytes are neither
        // written nor freed through it.
        data_ = const_cast<std::uint8_t*>(data);
        size_ = size;
    }

    // Size 0 succeeds and leaves data_ null; null bytes with a size give a zero-filled buffer for
    // that many bytes. Must run at most once on a fresh sample, since an earlier buffer would not
    // be freed.
    bool copy_bytes(const void* bytes, unsigned size) {
        if (size == 0) return true;
        data_ = static_cast<std::uint8_t*>(std::malloc(size));
        if (!data_) return false;
        if (bytes) {
            std::memcpy(data_, bytes, size);
        } else {
            std::memset(data_, 0, size);
        }
        size_ = size;
        return true;
    }

    long add_ref() override { return ++references_; }
    long release() override {
        // The decremented value is kept in a local because the object may be gone by the return.
        const long left = --references_;
        if (left == 0) delete this;
        return left;
    }
    const std::uint8_t* data() const override { return data_; }
    unsigned size() const override { return size_; }
    std::uint64_t timestamp() const override { return timestamp_; }
    std::uint32_t fourcc() const override { return fourcc_; }
    int is_key_frame() const override { return key_frame_; }

    // There is one slot, so setting a second type replaces the first. The size must match the type
    // exactly, and a refused call leaves the stored attribute as it was.
    int set_attribute(int type, const void* data, unsigned size) override {
        const unsigned wanted = attribute_size(type);
        if (wanted == 0 || size != wanted || data == nullptr) return 0;
        std::memcpy(attribute_, data, wanted);
        attribute_type_ = type;
        return 1;
    }

    // Returns the bytes written, or 0 if this type is not the one stored or the buffer is too
    // small; a larger buffer is accepted.
    unsigned get_attribute(int type, void* out, unsigned capacity) const override {
        const unsigned stored = attribute_size(type);
        if (out == nullptr || stored == 0 || attribute_type_ != type || capacity < stored) return 0;
        std::memcpy(out, attribute_, stored);
        return stored;
    }

private:
    // Private, so that a sample can end only through release.
    ~sample_impl() {
        if (packet_) {
            packet_->release();
        } else {
            std::free(data_);
        }
    }

    std::atomic<long> references_{1};
    IBuffer* packet_ = nullptr;
    std::uint8_t* data_ = nullptr;
    unsigned size_ = 0;
    std::uint32_t fourcc_;
    int key_frame_;
    std::uint64_t timestamp_;
    int attribute_type_ = 0;
    std::uint8_t attribute_[16] = {};
};

}  // namespace

if_media_sample* make_sample(const void* bytes, unsigned size, unsigned timestamp, unsigned fourcc,
                             int key_frame) {
    auto* sample = new (std::nothrow) sample_impl(timestamp, fourcc, key_frame);
    if (!sample) return nullptr;
    if (!sample->copy_bytes(bytes, size)) {
        // Drops the only reference, which deletes the half-built sample.
        sample->release();
        return nullptr;
    }
    return sample;
}

if_media_sample* make_sample_from_packet(IBuffer* packet, const std::uint8_t* data, unsigned size,
                                         unsigned timestamp, unsigned fourcc, int key_frame) {
    if (packet == nullptr) return nullptr;
    auto* sample = new (std::nothrow) sample_impl(timestamp, fourcc, key_frame);
    // The packet's reference is taken only once the sample exists, so a failed allocation leaves
    // the packet's count unchanged.
    if (sample) sample->refer(packet, data, size);
    return sample;
}

}  // namespace qelconf

#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "meeting_engine/media_sample.h"

namespace qelconf {

class video_sample_pool;

// A converted camera picture ('I420', planes Y, U, V with strides w, w / 2, w / 2). Released
// pictures go back to their pool, which keeps two for reuse.
class video_sample final : public if_media_sample {
public:
    long add_ref() override;
    long release() override;
    const std::uint8_t* data() const override { return buffer_; }
    unsigned size() const override { return size_; }
    std::uint64_t timestamp() const override { return timestamp_; }
    std::uint32_t fourcc() const override { return fourcc_i420; }
    int is_key_frame() const override { return 0; }
    int set_attribute(int, const void*, unsigned) override { return 0; }
    unsigned get_attribute(int type, void* out, unsigned capacity) const override;

    std::uint8_t* buffer() { return buffer_; }
    // Makes the buffer hold `bytes` (kept when the size is unchanged); false when it cannot.
    bool resize(unsigned bytes);
    void set_picture(int width, int height, std::uint64_t timestamp);

private:
    friend class video_sample_pool;
    explicit video_sample(video_sample_pool* pool) : pool_(pool) {}
    ~video_sample();

    std::atomic<long> references_{1};
    video_sample_pool* pool_;
    std::uint8_t* buffer_ = nullptr;
    unsigned size_ = 0;
    std::uint64_t timestamp_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

// Reference counted; the last release frees the kept pictures.
class video_sample_pool {
public:
    static video_sample_pool* create();
    long add_ref();
    long release();
    // A kept picture, else a new one; one reference, holding one on the pool. Null when out of
    // memory.
    video_sample* take();

private:
    friend class video_sample;
    video_sample_pool() = default;
    ~video_sample_pool();
    // Keeps the picture when a place is free, else frees it.
    void give_back(video_sample* sample);

    std::atomic<long> references_{1};
    std::mutex lock_;
    video_sample* free_[2] = {};
};

}  // namespace qelconf

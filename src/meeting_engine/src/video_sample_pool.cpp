/*
 * Hands out reference-counted I420 samples and takes them back for reuse, so their buffers need
 * not be allocated for each picture. Each sample in use holds a reference on its pool, which
 * therefore outlives it even after the creator has let go. The last release of a sample puts it in
 * a free place or deletes it, then drops that pool reference.
 */
#include "meeting_engine/video_sample_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "meeting_engine/trace.h"

namespace qelconf {

long video_sample::add_ref() {
    return ++references_;
}

long video_sample::release() {
    const long left = --references_;
    if (left == 0) {
        // The pool pointer is copied first, because give_back may delete this sample or let
        // another thread take it. The pool is released last, since that may destroy it together
        // with its free samples.
        video_sample_pool* pool = pool_;
        pool->give_back(this);
        pool->release();
    }
    return left;
}

video_sample::~video_sample() {
    std::free(buffer_);
}

unsigned video_sample::get_attribute(int type, void* out, unsigned capacity) const {
    if (type != attribute_video_format || !out || capacity < sizeof(video_format)) return 0;
    const video_format format{fourcc_i420, width_, height_, 0};
    std::memcpy(out, &format, sizeof format);
    return sizeof format;
}

// Old contents survive only when the size is unchanged. A failed allocation leaves size 0, so a
// later call for a real size tries again.
bool video_sample::resize(unsigned bytes) {
    if (bytes == size_) return true;
    std::free(buffer_);
    buffer_ = static_cast<std::uint8_t*>(std::malloc(bytes));
    size_ = buffer_ ? bytes : 0;
    return buffer_ != nullptr;
}

void video_sample::set_picture(int width, int height, std::uint64_t timestamp) {
    width_ = static_cast<std::uint32_t>(width);
    height_ = static_cast<std::uint32_t>(height);
    timestamp_ = timestamp;
}

video_sample_pool* video_sample_pool::create() {
    return new (std::nothrow) video_sample_pool;
}

long video_sample_pool::add_ref() {
    return ++references_;
}

long video_sample_pool::release() {
    const long left = --references_;
    if (left == 0) delete this;
    return left;
}

video_sample_pool::~video_sample_pool() {
    delete free_[0];
    delete free_[1];
    trace("~video_sample_pool()\n");
}

// The caller gets one reference, or null when memory is short. A reused sample still has its
// previous buffer, dimensions and timestamp, so these must be set again.
video_sample* video_sample_pool::take() {
    video_sample* sample = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (video_sample*& place : free_) {
            if (place) {
                sample = place;
                place = nullptr;
                break;
            }
        }
    }
    if (sample) {
        sample->references_ = 1;
    } else {
        sample = new (std::nothrow) video_sample(this);
        if (!sample) return nullptr;
    }
    add_ref();
    return sample;
}

void video_sample_pool::give_back(video_sample* sample) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (video_sample*& place : free_) {
            if (!place) {
                place = sample;
                return;
            }
        }
    }
    delete sample;
}

}  // namespace qelconf

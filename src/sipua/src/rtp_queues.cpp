#include "sipua/rtp_queues.h"

#include <cstring>

#include "sipua/sip_clock.h"

namespace sipua {
namespace {

void release_all(std::mutex& lock, growing_ring<if_media_sample*>& ring) {
    std::lock_guard guard(lock);
    if_media_sample* sample = nullptr;
    while (ring.pop(sample)) sample->release();
}

if_media_sample* pop_one(std::mutex& lock, growing_ring<if_media_sample*>& ring) {
    std::lock_guard guard(lock);
    if_media_sample* sample = nullptr;
    ring.pop(sample);
    return sample;
}

}  // namespace

rtp_send_queue::~rtp_send_queue() {
    clear();
}

bool rtp_send_queue::push(if_media_sample* sample) {
    std::lock_guard guard(lock_);
    if (ring_.size() >= capacity_) return false;
    if (!sample) return true;
    if (!ring_.push(sample)) return false;
    sample->add_ref();
    return true;
}

bool rtp_send_queue::wait(uint32_t ms) {
    writer_waiting_.store(true, std::memory_order_release);
    bool full;
    {
        std::lock_guard guard(lock_);
        full = ring_.size() >= capacity_;
    }
    const bool woken = !full || wait_event(event_, ms);
    writer_waiting_.store(false, std::memory_order_release);
    return woken;
}

bool rtp_send_queue::get_format(format_buffer& format) {
    std::lock_guard guard(lock_);
    if (format_size_ == 0 || format.size < format_size_) {
        format.size = format_size_;
        return false;
    }
    if (format.data) std::memcpy(format.data, &format_, format_size_);
    format.size = format_size_;
    return true;
}

void rtp_send_queue::set_capacity(uint32_t capacity) {
    {
        std::lock_guard guard(lock_);
        capacity_ = capacity;
    }
    if (writer_waiting_.load(std::memory_order_acquire)) event_.set();  // it learns the news
}

void rtp_send_queue::set_format(const media_format& format) {
    std::lock_guard guard(lock_);
    format_ = format;
    format_size_ = sizeof format_;
}

if_media_sample* rtp_send_queue::pop() {
    if_media_sample* sample = pop_one(lock_, ring_);
    if (sample && writer_waiting_.load(std::memory_order_acquire)) event_.set();
    return sample;
}

void rtp_send_queue::clear() {
    release_all(lock_, ring_);
}

rtp_read_queue::~rtp_read_queue() {
    clear();
}

if_media_sample* rtp_read_queue::pop() {
    return pop_one(lock_, ring_);
}

bool rtp_read_queue::wait(uint32_t ms) {
    reader_waiting_.store(true, std::memory_order_release);
    bool queued;
    {
        std::lock_guard guard(lock_);
        queued = !ring_.empty();
    }
    const bool woken = queued || wait_event(event_, ms);
    reader_waiting_.store(false, std::memory_order_release);
    return woken;
}

bool rtp_read_queue::set_format(const format_buffer& format) {
    if (format.size > max_format_bytes || (format.size > 0 && !format.data)) return false;
    std::lock_guard guard(lock_);
    if (format.size > 0) std::memcpy(format_, format.data, format.size);
    format_size_ = format.size;
    return true;
}

size_t rtp_read_queue::length() {
    std::lock_guard guard(lock_);
    return ring_.size();
}

bool rtp_read_queue::stored_format(media_format& out) {
    std::lock_guard guard(lock_);
    if (format_size_ != sizeof out) return false;
    std::memcpy(&out, format_, sizeof out);
    return true;
}

void rtp_read_queue::push(if_media_sample* sample) {
    if (!sample) return;
    bool taken;
    {
        std::lock_guard guard(lock_);
        taken = ring_.push(sample);
    }
    if (!taken) {
        sample->release();
        return;
    }
    if (reader_waiting_.load(std::memory_order_acquire)) event_.set();
}

void rtp_read_queue::clear() {
    release_all(lock_, ring_);
}

}  // namespace sipua

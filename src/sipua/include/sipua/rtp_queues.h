#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "sipua/growing_ring.h"
#include "sipua/media_sample.h"
#include "winport/event.h"

namespace sipua {

// The capture side's way in: samples to send.
class if_rtp_writer {
public:
    virtual bool push(if_media_sample* sample) = 0;
    virtual bool wait(uint32_t ms) = 0;
    virtual void wake() = 0;
    virtual bool get_format(format_buffer& format) = 0;

protected:
    ~if_rtp_writer() = default;
};

// The render side's way out: received samples.
class if_rtp_reader {
public:
    virtual if_media_sample* pop() = 0;
    virtual bool wait(uint32_t ms) = 0;
    virtual void wake() = 0;
    virtual bool set_format(const format_buffer& format) = 0;

protected:
    ~if_rtp_reader() = default;
};

// Samples waiting to be sent. Holds at most `capacity` of them; 0 (no media path yet or any more)
// refuses every push.
class rtp_send_queue final : public if_rtp_writer {
public:
    ~rtp_send_queue();

    // Takes a reference of its own; false when full.
    bool push(if_media_sample* sample) override;
    // Sleeps up to `ms` (on the clock) while the queue is full; false on time-out.
    bool wait(uint32_t ms) override;
    void wake() override { event_.set(); }
    // Copies the stored format; without one, or into a smaller buffer, only its size is written.
    bool get_format(format_buffer& format) override;

    void set_capacity(uint32_t capacity);
    void set_format(const media_format& format);
    // The oldest sample (its reference now the caller's), or null; a waiting writer is woken.
    if_media_sample* pop();
    void clear();

private:
    std::mutex lock_;
    growing_ring<if_media_sample*> ring_;
    uint32_t capacity_ = 0;
    std::atomic<bool> writer_waiting_{false};
    winport::Event event_{winport::Event::Reset::automatic};
    media_format format_;
    uint32_t format_size_ = 0;
};

// Received samples waiting to be rendered; never refuses.
class rtp_read_queue final : public if_rtp_reader {
public:
    static constexpr uint32_t max_format_bytes = 100;

    ~rtp_read_queue();

    if_media_sample* pop() override;
    // True at once when samples are queued; else sleeps up to `ms` (on the clock).
    bool wait(uint32_t ms) override;
    void wake() override { event_.set(); }
    bool set_format(const format_buffer& format) override;

    // Takes the caller's reference; a sample the ring cannot hold is released.
    void push(if_media_sample* sample);
    void clear();
    // Samples waiting.
    size_t length();
    // The format the renderer stored, when it is a 12-byte `media_format` (the picture size it
    // wants for video); false otherwise.
    bool stored_format(media_format& out);

private:
    std::mutex lock_;
    growing_ring<if_media_sample*> ring_;
    std::atomic<bool> reader_waiting_{false};
    winport::Event event_{winport::Event::Reset::automatic};
    uint8_t format_[max_format_bytes] = {};
    uint32_t format_size_ = 0;
};

}  // namespace sipua

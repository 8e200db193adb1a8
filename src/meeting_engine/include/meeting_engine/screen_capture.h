#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "meeting_engine/rtmp_streams.h"

namespace qelconf {

class audio_manager;

inline constexpr int SCERR_RTMP_CONNECT = 0x4001;  // the RTMP connection or publish failed
inline constexpr int SCERR_CAPTURE_INIT = 0x4002;  // the screen cannot be read

class if_screen_capture {
public:
    class Callback {
    public:
        // On the capture thread.
        virtual void on_error(int code) = 0;

    protected:
        ~Callback() = default;
    };

    virtual int start(const struct screen_capture_params* params) = 0;
    virtual void stop() = 0;
    virtual void set_volume(int volume) = 0;

protected:
    ~if_screen_capture() = default;
};

struct screen_capture_params {
    const char* url;        // the server application's RTMP URL
    const char* stream;     // the stream key (a secret: never traced)
    unsigned int no_audio;  // nonzero: pictures only
    if_screen_capture::Callback* callback;
};

// Shares the screen (with its cursor) and, unless no_audio, the microphone of `audio` as a live
// RTMP stream: H.264 at 25 pictures a second and mono AAC.
class screen_capture final : public if_screen_capture {
public:
    explicit screen_capture(audio_manager* audio) : audio_(audio) {}
    ~screen_capture() { stop(); }
    screen_capture(const screen_capture&) = delete;
    screen_capture& operator=(const screen_capture&) = delete;

    // 1 when the share thread runs; 0 for a URL or key the publisher refuses.
    int start(const screen_capture_params* params) override;
    // Ends the share: the publisher's socket is shut down, then the thread joined without a limit.
    void stop() override;
    void set_volume(int volume) override;

private:
    void run();

    audio_manager* const audio_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::unique_ptr<rtmp_publish> publisher_;
    bool no_audio_ = false;
    Callback* callback_ = nullptr;
};

}  // namespace qelconf

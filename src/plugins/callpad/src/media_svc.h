#pragma once

#include <cstdint>
#include <string>

namespace sipua {
class if_rtp_session;
class if_sip_api;
class if_stream_player;
class if_stream_sender;
class if_wave_player;
class play_factory;
}  // namespace sipua

namespace qel::callpad {

// One call's media: the call's RTP session joined to a play library stream player (what the
// peer sends) and stream sender (microphone and camera).
class MediaSvc {
public:
    MediaSvc(sipua::if_sip_api* sip, sipua::play_factory* play) : sip_(sip), play_(play) {}
    MediaSvc(const MediaSvc&) = delete;
    MediaSvc& operator=(const MediaSvc&) = delete;

    // Fills what is missing: the call's RTP session, a player and a sender.
    void InitMedia(uint32_t call);
    // Forgets the RTP session; releases the player and the sender.
    void UninitMedia();
    // False only when the player or the sender exists and could not start: its sound device
    // (the speaker, the microphone) is missing. Without one of them (no play library) nothing
    // is asked of a device.
    bool StartPlayerRtp();
    bool StartSenderRtp();
    double GetRtpPlayerVolume();
    // 0 to 5; 0 unless joined and active.
    int signal_level();

    sipua::if_rtp_session* stream() const { return stream_; }
    sipua::if_stream_player* player() const { return player_; }
    sipua::if_stream_sender* sender() const { return sender_; }

protected:
    sipua::if_sip_api* sip_;
    sipua::play_factory* play_;
    sipua::if_rtp_session* stream_ = nullptr;
    sipua::if_stream_player* player_ = nullptr;
    sipua::if_stream_sender* sender_ = nullptr;
    int32_t active_ = 0;
};

// A voice call's media; nothing of its own beyond `MediaSvc`.
class AudioManager : public MediaSvc {
public:
    using MediaSvc::MediaSvc;
};

// The tone channels.
enum ring_channel : int { ring_call_out = 0, ring_call_in = 1, ring_hang_up = 2, ring_test = 3, ring_prompt = 4 };

// Five wave players: call-out, call-in and hang-up tones, the speaker test, spoken prompts.
class RingPlaySvc {
public:
    static constexpr int channel_count = 5;

    RingPlaySvc(sipua::play_factory* play, std::wstring program_folder)
        : play_(play), program_folder_(std::move(program_folder)) {}
    ~RingPlaySvc() { release_all(); }
    RingPlaySvc(const RingPlaySvc&) = delete;
    RingPlaySvc& operator=(const RingPlaySvc&) = delete;

    void load_all();
    void LoadWave(int channel);
    void PlayRingSound(int channel);
    void StopRingSound(int channel);
    void PlayErrSound(const std::wstring& path);
    void StopErrSound();
    void release_all();

private:
    sipua::play_factory* play_;
    std::wstring program_folder_;
    sipua::if_wave_player* players_[channel_count] = {};
};

}  // namespace qel::callpad

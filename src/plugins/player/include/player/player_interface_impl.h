#pragma once

#include "interface/player_interface.h"

namespace qel::player {

// One per query; every object drives the same process-wide player state, and the playbacks it
// started are its own: its pause, stops and release reach only those (deleting it lets its audio
// graph go, without OnPlayEnd), and a sound it starts ends another callback's with OnPlayEnd.
class player_interface_impl final : public player_interface {
public:
    player_interface_impl() = default;
    ~player_interface_impl() override;

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    bool show_video(const wchar_t* message_id, const wchar_t* path, bool loop) override;
    bool play_file(const wchar_t* path, IPlayEventCallback* callback) override;
    void pause() override;
    void stop() override;
    void run() override;
    bool vmsg_play(const wchar_t* path, IPlayEventCallback* callback) override;
    void vmsg_stop() override;
    bool vmsg_is_playing() override;
    int vmsg_get_duration(const wchar_t* path) override;
    void forget_callback(IPlayEventCallback* callback) override;
};

}  // namespace qel::player

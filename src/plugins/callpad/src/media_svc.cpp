#include "media_svc.h"

#include "framework/text.h"
#include "interface/ilog.h"
#include "interface/log_interface.h"
#include "sipua/play.h"
#include "sipua/rtp_session.h"
#include "sipua/sip_api.h"

namespace qel::callpad {
namespace {

constexpr int32_t media_log = QEL_BUG | QEL_LM_INFO;

struct channel_file {
    const wchar_t* file;
    int value;
};
constexpr channel_file channel_files[RingPlaySvc::channel_count] = {
    {L"callout.wav", 30}, {L"callin.wav", 30}, {L"hangup.wav", 0}, {L"sound_test.wav", 100}, {nullptr, 0}};

}  // namespace

void MediaSvc::InitMedia(uint32_t call) {
    QEL_TRACE_SCOPE(L"MediaSvc::InitMedia");
    if (!sip_) {
        QEL_LOG(media_log, L"MediaSvc::InitMedia(): fail, sip interface null");
        return;
    }
    if (!play_) {
        QEL_LOG(media_log, L"MediaSvc::InitMedia(): fail, play factory null");
        return;
    }
    if (!stream_) stream_ = sip_->get_stream_stats(call);
    if (!player_) {
        player_ = play_->new_stream_player();
        QEL_LOG(media_log, L"MediaSvc::InitMedia(): create rtp player");
    }
    if (!sender_) {
        sender_ = play_->new_stream_sender();
        QEL_LOG(media_log, L"MediaSvc::InitMedia(): create rtp sender");
    }
}

void MediaSvc::UninitMedia() {
    QEL_TRACE_SCOPE(L"MediaSvc::UninitMedia");
    stream_ = nullptr;
    if (player_) {
        player_->release();
        player_ = nullptr;
        QEL_LOG(media_log, L"MediaSvc::UninitMedia(): destroy rtp player");
    }
    if (sender_) {
        sender_->release();
        sender_ = nullptr;
        QEL_LOG(media_log, L"MediaSvc::UninitMedia(): destroy rtp sender");
    }
}

bool MediaSvc::StartPlayerRtp() {
    if (!player_) {
        QEL_LOG(media_log, L"MediaSvc::StartPlayerRtp(): fail, rtp player null");
        return true;
    }
    if (player_->run(stream_)) return true;
    QEL_LOG(media_log, L"MediaSvc::StartPlayerRtp(): run fail");
    return false;
}

bool MediaSvc::StartSenderRtp() {
    if (!sender_) {
        QEL_LOG(media_log, L"MediaSvc::StartSenderRtp(): fail, rtp sender null");
        return true;
    }
    if (sender_->run(stream_)) return true;
    QEL_LOG(media_log, L"MediaSvc::StartSenderRtp(): run fail");
    return false;
}

double MediaSvc::GetRtpPlayerVolume() {
    if (!player_) {
        QEL_LOG(media_log, L"MediaSvc::GetRtpPlayerVolume(): fail, rtp player null");
        return 0;
    }
    return player_->received_volume();
}

int MediaSvc::signal_level() {
    if (active_ == 0 || !stream_) return 0;
    auto* stats = static_cast<sipua::if_rtp_stat*>(stream_->query(sipua::rtp_stat_query_id));
    sipua::rtp_stat_info info{};
    return stats && stats->get_stat_info(&info) ? int(info.quality) : 0;
}

void RingPlaySvc::load_all() {
    for (int channel = 0; channel < channel_count; ++channel) LoadWave(channel);
}

void RingPlaySvc::LoadWave(int channel) {
    if (!play_) {
        QEL_LOG(media_log, L"RingPlaySvc::LoadWave(): fail, play factory null");
        return;
    }
    sipua::if_wave_player* player = play_->new_wave_player();
    if (!player) {
        QEL_LOG(media_log, L"RingPlaySvc::LoadWave(): create wave player fail, channel[%d]", channel);
        return;
    }
    if (const wchar_t* file = channel_files[channel].file) {
        const std::wstring path = program_folder_ + L"/sound/" + file;
        if (!player->load(kx::utility::wide_to_ansi(path.c_str()).c_str()))
            QEL_LOG(media_log, L"RingPlaySvc::LoadWave(): fail, file[%ls]", path.c_str());
    }
    if (players_[channel]) players_[channel]->release();
    players_[channel] = player;
}

void RingPlaySvc::PlayRingSound(int channel) {
    if (!players_[channel]) {
        QEL_LOG(media_log, L"RingPlaySvc::PlayRingSound(): fail, wave player null, channel[%d]", channel);
        return;
    }
    if (!players_[channel]->play(channel_files[channel].value))
        QEL_LOG(media_log, L"RingPlaySvc::PlayRingSound(): fail, channel[%d]", channel);
}

void RingPlaySvc::StopRingSound(int channel) {
    if (!players_[channel]) {
        QEL_LOG(media_log, L"RingPlaySvc::StopRingSound(): fail, wave player null, channel[%d]", channel);
        return;
    }
    players_[channel]->stop();
}

void RingPlaySvc::PlayErrSound(const std::wstring& path) {
    sipua::if_wave_player* player = players_[ring_prompt];
    if (!player) {
        QEL_LOG(media_log, L"RingPlaySvc::PlayErrSound(): fail, wave player null, file[%ls]", path.c_str());
        return;
    }
    if (!player->load(kx::utility::wide_to_ansi(path.c_str()).c_str())) {
        QEL_LOG(media_log, L"RingPlaySvc::PlayErrSound(): load file[%ls] fail", path.c_str());
        return;
    }
    if (!player->play(0)) QEL_LOG(media_log, L"RingPlaySvc::PlayErrSound(): fail, file[%ls]", path.c_str());
}

void RingPlaySvc::StopErrSound() {
    if (!players_[ring_prompt]) {
        QEL_LOG(media_log, L"RingPlaySvc::StopErrSound(): fail, wave player null");
        return;
    }
    players_[ring_prompt]->stop();
}

void RingPlaySvc::release_all() {
    for (sipua::if_wave_player*& player : players_) {
        if (player) player->release();
        player = nullptr;
    }
}

}  // namespace qel::callpad

/*
 * Owns a mono Opus encoder and decoder, opened together at one rate. Either both exist or neither
 * does, since a failed open closes whichever half was made. Until an open succeeds, encode and
 * decode return -1.
 */
#include "play/opus_coder.h"

#include <opus.h>

namespace play {

opus_coder::~opus_coder() {
    close();
}

void opus_coder::close() {
    if (encoder_) opus_encoder_destroy(encoder_);
    if (decoder_) opus_decoder_destroy(decoder_);
    encoder_ = nullptr;
    decoder_ = nullptr;
}

bool opus_coder::open(int sample_rate) {
    // Frees the earlier pair first, so reopening does not leak it; an unsupported rate therefore
    // leaves the coder closed.
    close();
    if (sample_rate != 8000 && sample_rate != 16000 && sample_rate != 48000) return false;
    int error = OPUS_OK;
    encoder_ = opus_encoder_create(sample_rate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) encoder_ = nullptr;
    decoder_ = opus_decoder_create(sample_rate, 1, &error);
    if (error != OPUS_OK) decoder_ = nullptr;
    if (!encoder_ || !decoder_) {
        close();
        return false;
    }
    opus_encoder_ctl(encoder_, OPUS_SET_INBAND_FEC(1));
    return true;
}

int opus_coder::encode(const int16_t* samples, int count, uint8_t* packet, size_t room) {
    if (!encoder_ || !samples || !packet || count <= 0) return -1;
    const opus_int32 limit = static_cast<opus_int32>(room < max_packet_bytes ? room : max_packet_bytes);
    const int written = opus_encode(encoder_, samples, count, packet, limit);
    return written < 0 ? -1 : written;
}

int opus_coder::decode(const uint8_t* packet, size_t length, int16_t* samples, int room) {
    if (!decoder_ || !samples || room <= 0 || length > max_packet_bytes) return -1;
    // A null packet stands for a lost one: Opus then fills the gap, taking room as the length of
    // the missing audio.
    const int written =
        opus_decode(decoder_, packet, packet ? static_cast<opus_int32>(length) : 0, samples, room, 0);
    return written < 0 ? -1 : written;
}

}  // namespace play

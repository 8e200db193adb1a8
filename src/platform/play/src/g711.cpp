/*
 * Converts 16-bit linear samples to and from the 8-bit logarithmic codes of G.711, mu-law and
 * A-law. The single-sample functions do the arithmetic and keep no state. The block functions
 * apply them sample by sample, so a sound may be split into blocks anywhere.
 */
#include "play/g711.h"

namespace play {
namespace {

constexpr int ulaw_bias = 0x84;

// The segment (0-7) holding a magnitude when segment n ends at ((first_end + 1) << n) - 1; 8 beyond.
int segment(int magnitude, int first_end) {
    int s = 0;
    while (s < 8 && magnitude > ((first_end + 1) << s) - 1) ++s;
    return s;
}

}  // namespace

// The reference coder's form: 14-bit magnitudes, negative samples by their one's complement, so
// that -1 codes like 0 with the sign bit clear.
uint8_t linear_to_ulaw(int16_t sample) {
    int magnitude = ((sample < 0 ? ~sample : sample) >> 2) + 33;
    // Keeps position at 8 or below: 32767 gives 8191 + 33 = 8224, which would make 8 - position
    // negative.
    if (magnitude > 0x1FFF) magnitude = 0x1FFF;
    int position = 1;
    for (int rest = magnitude >> 6; rest != 0; rest >>= 1) ++position;
    const int code = (8 - position) << 4 | (0x0F - ((magnitude >> position) & 0x0F));
    return static_cast<uint8_t>(sample >= 0 ? code | 0x80 : code);
}

int16_t ulaw_to_linear(uint8_t code) {
    const int bits = static_cast<uint8_t>(~code);
    const int exponent = (bits >> 4) & 0x07;
    // The bias added before the shift comes off after it, so code 0xFF, all zero once inverted,
    // decodes to exactly 0.
    const int magnitude = (((bits & 0x0F) << 3) + ulaw_bias) << exponent;
    return static_cast<int16_t>((bits & 0x80) ? ulaw_bias - magnitude : magnitude - ulaw_bias);
}

uint8_t linear_to_alaw(int16_t sample) {
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        value = -value - 1;
    }
    const int s = segment(value, 0x1F);
    if (s >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    // Segments 0 and 1 share one step size, hence the same shift. Sample 1000 gives value 125,
    // segment 2, code 0x2F, and 0xFA after the mask.
    const int code = s << 4 | ((s < 2 ? value >> 1 : value >> s) & 0x0F);
    return static_cast<uint8_t>(code ^ mask);
}

int16_t alaw_to_linear(uint8_t code) {
    const int bits = code ^ 0x55;
    int magnitude = (bits & 0x0F) << 4;
    const int s = (bits & 0x70) >> 4;
    // Lands mid-step, with the implied leading bit from segment 1 up: 0xFA gives 240 + 264 = 504,
    // doubled to 1008.
    magnitude += s == 0 ? 8 : 0x108;
    if (s > 1) magnitude <<= s - 1;
    return static_cast<int16_t>((bits & 0x80) ? magnitude : -magnitude);
}

void encode_ulaw(const int16_t* samples, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = linear_to_ulaw(samples[i]);
}

void decode_ulaw(const uint8_t* codes, size_t count, int16_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = ulaw_to_linear(codes[i]);
}

void encode_alaw(const int16_t* samples, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = linear_to_alaw(samples[i]);
}

void decode_alaw(const uint8_t* codes, size_t count, int16_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = alaw_to_linear(codes[i]);
}

}  // namespace play

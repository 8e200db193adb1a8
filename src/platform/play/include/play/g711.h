#pragma once

#include <cstddef>
#include <cstdint>

namespace play {

// ITU-T G.711 companding of 16-bit linear samples: mu-law (PCMU, payload type 0) and A-law (PCMA,
// payload type 8), one byte per sample.
uint8_t linear_to_ulaw(int16_t sample);
int16_t ulaw_to_linear(uint8_t code);
uint8_t linear_to_alaw(int16_t sample);
int16_t alaw_to_linear(uint8_t code);

// Whole frames: `count` samples in, `count` samples out.
void encode_ulaw(const int16_t* samples, size_t count, uint8_t* out);
void decode_ulaw(const uint8_t* codes, size_t count, int16_t* out);
void encode_alaw(const int16_t* samples, size_t count, uint8_t* out);
void decode_alaw(const uint8_t* codes, size_t count, int16_t* out);

}  // namespace play

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace playlib {

// The library mixes and captures at 48 kHz; the codecs run at 8000, 16000 or 48000 Hz, whole
// divisors of it.
constexpr uint32_t device_rate = 48000;
constexpr size_t device_block = 960;  // 20 ms
// Blocks in one second of device time: the frame rate's window.
constexpr uint32_t blocks_per_second = device_rate / device_block;

// 48000 / rate, or 0 for a rate that does not divide it.
int rate_factor(uint32_t rate);

// Raises a stream by `factor` with straight lines between its samples; `previous` carries the
// last sample into the next call, so blocks join without a step.
void upsample(const int16_t* in, size_t count, int factor, int16_t& previous, std::vector<int16_t>& out);

// Lowers a block by `factor`, each output sample the mean of `factor` inputs (which also keeps
// what lies above the new rate's half out of it). `count` is a multiple of `factor`.
void downsample(const int16_t* in, size_t count, int factor, std::vector<int16_t>& out);

}  // namespace playlib

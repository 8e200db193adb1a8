#pragma once

#include <cstddef>
#include <cstdint>

namespace sipua {

struct picture_size {
    int width = 0;
    int height = 0;
};

// Reads the picture size from a sequence parameter set (from its NAL header byte on). False when
// the set is truncated, carries scaling lists, or gives a size outside 16..16000 x 9..9000; `out`
// is then left alone.
bool read_sps_size(const uint8_t* nal, size_t length, picture_size& out);

}  // namespace sipua

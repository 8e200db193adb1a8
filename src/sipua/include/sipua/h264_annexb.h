#pragma once

#include <cstddef>
#include <cstdint>

namespace sipua {

constexpr uint8_t nal_type_idr = 5;
constexpr uint8_t nal_type_sps = 7;
constexpr uint8_t nal_type_pps = 8;
constexpr uint8_t nal_type_stap_a = 24;
constexpr uint8_t nal_type_fu_a = 28;
constexpr size_t max_nal_units = 100;

// One NAL unit of an access unit, pointing into the caller's buffer at its header byte.
struct nal_unit {
    const uint8_t* start = nullptr;
    size_t length = 0;
    uint8_t nri = 0;  // the header's 0x60 bits; always 0x60 for IDR slices and parameter sets
    uint8_t type = 0;
    bool last = false;
};

// Splits an Annex B access unit at its three- and four-byte start codes into at most `room`
// non-empty units, the last one marked; 0 without a start code.
size_t split_annexb(const uint8_t* data, size_t length, nal_unit* units, size_t room);

}  // namespace sipua

#pragma once

#include <cstdint>
#include <string>

namespace qel::meetroom {

// The room subject: which video the room shares, as the JSON text every member's plug-in reads.
// The keys, their order and their JSON types are the contract between clients.
struct PacketSubject {
    int32_t provinceId = -1;
    std::wstring serial;
    std::wstring rtmpUrl;
    std::wstring snapUrl;
    std::wstring userId;
    double lng = 0;
    double lat = 0;
    std::wstring title;
    std::wstring address;

    // All nine keys in order, compact; false (out unchanged) only when writing fails.
    bool Pack(std::wstring& out) const;
    // False for an empty text or one that is not JSON; otherwise every field is read on its own
    // (a missing or mistyped member gives the field's default) and true.
    bool Parse(const wchar_t* json);
};

}  // namespace qel::meetroom

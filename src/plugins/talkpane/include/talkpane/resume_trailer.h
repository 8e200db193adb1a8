#pragma once

#include <cstdint>
#include <string>

#include "framework/text.h"

// The trailer that the peer-to-peer module leaves in the last 360 bytes of a partial file: a key
// naming the offer, then the bytes received so far in decimal. Header-only: the module that
// writes it and the look-up that reads it share these two functions.
namespace qel::talkpane {

inline constexpr std::size_t kResumeTrailerSize = 360;

// "QEL_P2P_FT_RD[name|flag|size|time]" with the name in UTF-8.
inline std::string resume_trailer_key(const std::wstring& file_name, bool is_folder, int64_t size,
                                      int64_t time) {
    return "QEL_P2P_FT_RD[" + kx::utility::wide_to_utf8(file_name) + "|" + (is_folder ? "1" : "0") + "|" +
           std::to_string(size) + "|" + std::to_string(time) + "]";
}

// The key, the received count, zeros up to 360 bytes; empty when the key and count do not fit.
inline std::string make_resume_trailer(const std::string& key, int64_t received) {
    std::string trailer = key + std::to_string(received);
    if (trailer.size() > kResumeTrailerSize) return {};
    trailer.resize(kResumeTrailerSize, '\0');
    return trailer;
}

}  // namespace qel::talkpane

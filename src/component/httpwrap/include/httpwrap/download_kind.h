#pragma once

#include <cstddef>
#include <cstdint>

namespace qel::curl {

// What a download fetches. Each kind has its own floor of speed and its own bounds of time and
// size (the [http] settings of docs/httpwrap.md), so a server that trickles or never ends holds
// no caller for good.
enum class download_kind : int32_t { picture = 0, voice, video, avatar, patch, file };
inline constexpr size_t download_kind_count = 6;

}  // namespace qel::curl

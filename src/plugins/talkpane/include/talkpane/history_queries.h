#pragma once

#include <cstdint>
#include <limits>

#include "interface/pub/iim_im.h"

// What the history tabs share about the bridge's message facade.
namespace qel::talkpane::history {

inline constexpr uint64_t max_time = std::numeric_limits<uint64_t>::max();

// The facade asked from the host for one query (released when the holder goes); null when the
// host does not answer.
class facade {
public:
    facade();
    ~facade();
    facade(const facade&) = delete;
    facade& operator=(const facade&) = delete;
    pub::IImIm* operator->() const { return im_; }
    explicit operator bool() const { return im_ != nullptr; }

private:
    pub::IImIm* im_ = nullptr;
};

}  // namespace qel::talkpane::history

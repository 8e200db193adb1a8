#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace parlo::network {

// What inflating a zlib stream to the length its sender announced gave.
struct Inflated {
    enum class Outcome { exact, streamFailed, sizeIncorrect };

    Outcome outcome = Outcome::streamFailed;
    std::vector<unsigned char> bytes;  // exactly the announced length when `exact`
    int zlibCode = 0;                  // the failing zlib code of `streamFailed`
    std::size_t produced = 0;          // what the stream gave, for `sizeIncorrect`
    bool more = false;                 // the stream went on past the announced length
};

// Inflates `size` bytes at `body` into a buffer that grows with what the stream really yields,
// up to one byte past `announced` (enough to tell a longer stream): the announced length bounds
// the buffer but never sizes it alone, so a short stream announcing much costs little. A buffer
// that cannot grow throws std::bad_alloc.
Inflated inflateExactly(const unsigned char* body, std::size_t size, std::uint32_t announced);

}  // namespace parlo::network

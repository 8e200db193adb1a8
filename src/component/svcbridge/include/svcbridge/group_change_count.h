#pragma once

// A card fetch's answer was read at the service when the fetch was sent; an edit applied after
// that and answered first would be written back by it. Each applied card edit counts a change of
// its group, a fetch files the count it was sent under, and an answer under an older count is
// not stored but asked again.

#include <cstdint>

namespace qel::pub {

// The changes applied to the group's card so far (0 for a group never changed).
std::uint64_t groupChangeCount(std::uint32_t groupNumber);
// Counts one applied change of the group's card.
void countGroupChange(std::uint32_t groupNumber);

}  // namespace qel::pub

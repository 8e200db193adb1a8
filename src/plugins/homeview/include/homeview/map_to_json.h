#pragma once

#include <string>

#include "interface/containers.h"

namespace qel::homeview {

// The map as a compact JSON array of {"id": key, "name": value}, in the map's order; false for a
// null map.
bool map_to_json(kx::istr2str_map* map, std::wstring& out);

}  // namespace qel::homeview

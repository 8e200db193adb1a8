#pragma once

// What the result handlers share: new text objects for their events and the common data.

#include <string>

#include "interface/ipemo_op.h"
#include "interface/istr.h"

namespace qel::pub {

// A new string object holding `text`, with one reference for the event that carries it.
kx::istr* NewText(const std::wstring& text);

// The global data's common data; null while no global data is registered.
qel::glb::icommon_data_mgr* commonData();

}  // namespace qel::pub

#pragma once

// What the result handlers share: new text objects for their events and the global data's
// managers.

#include <string>

#include "interface/istr.h"
#include "svcbridge/global_managers.h"

namespace qel::pub {

// A new string object holding `text`, with one reference for the event that carries it.
kx::istr* NewText(const std::wstring& text);

}  // namespace qel::pub

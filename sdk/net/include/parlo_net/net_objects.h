#pragma once

// Long-lived objects of the request engine whose work comes with their own features; they exist
// from library load like every long-lived SDK object.

#include <cstdint>
#include <memory>

#include "parlo_base/stand_in_class.h"

namespace parlo::manager {

PARLO_STAND_IN_CLASS(RequestStatMgr);

extern RequestStatMgr requestStatMgr;

}  // namespace parlo::manager

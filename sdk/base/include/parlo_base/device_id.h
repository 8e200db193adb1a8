#pragma once

#include <string>

namespace parlo::common::platform {

// The device id of this user: the one kept in the per-user store under
// "SOFTWARE\tolvs\parlo\deviceId" when it has 6 to 126 characters, else a new unique id that is
// stored there. When it cannot be stored the new id holds for the caller only.
std::string loadOrCreateDeviceId();

}  // namespace parlo::common::platform

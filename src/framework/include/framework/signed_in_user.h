#pragma once

#include <cstdint>
#include <string>

#include "interface/statebank_wrapper.h"

namespace qel::kx {

// The signed-in user's id (0 before the login or without the global data) and display name
// (empty then): what every module reads of the user through a global data it may not have.
inline uint32_t signed_in_user_id(const statebank_wrapper* data) {
    return data ? static_cast<uint32_t>(data->user_mgr.get_user_number()) : 0;
}
inline std::wstring signed_in_user_name(const statebank_wrapper* data) {
    return data ? data->user_mgr.get_user_name() : std::wstring();
}

}  // namespace qel::kx

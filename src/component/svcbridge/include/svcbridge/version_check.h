#pragma once

namespace qel::pub {

// The required-version check of the operations that must not run while the service demands a
// newer client: when the global data says an update is forced, posts EVT_NEW_VERSION_AVAILABLE
// (24299, wparam 0) to the host, logs `refusal` at the error level and answers true (refuse).
// Without registered global data or a common-data manager nothing is forced.
bool ForcedUpdateRefuses(const wchar_t* refusal);

}  // namespace qel::pub

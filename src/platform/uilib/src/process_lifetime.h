#pragma once

namespace UiLib::detail {

// A table that lives as long as the process. Freeing it node by node from an exit handler is work
// nothing uses any more: its memory goes with the process instead. Sanitizer builds free it at exit
// as before, so their leak check still sees what the table's destruction would have freed.
template <typename T>
T& process_lifetime() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static T kept;
    return kept;
#else
    static T* const kept = new T();
    return *kept;
#endif
}

}  // namespace UiLib::detail

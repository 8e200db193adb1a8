#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/plugin_services.h"

// Small readers of the global data shared by the look-up files.
namespace qel::talkpane::reads {

// The decimal number of an id text; false for an empty, signed or malformed text or one beyond
// 32 bits.
bool number_of(const std::wstring& id, uint32_t& number);

inline kx::statebank_wrapper* global_data() {
    return services().global_data;
}

inline std::wstring text_of(kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

// Runs `read` on the manager under its own lock; `fallback` without a manager.
template <class Manager, class Read, class Result>
Result under_lock(Manager* manager, Read read, Result fallback) {
    if (!manager) return fallback;
    manager->lock();
    kx::interface_lock guard(manager);
    return read(*manager);
}

// A file below the host's data folder ("/" separated).
std::wstring data_folder_file(const std::wstring& relative);

}  // namespace qel::talkpane::reads

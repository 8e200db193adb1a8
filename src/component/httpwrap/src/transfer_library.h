#pragma once

#include "transfer_settings.h"

namespace qel::kx {
class imain;
}

namespace qel::curl {

// The request objects with libcurl behind them, in a library of their own (libqel_transfers.so,
// in bin/ beside httpwrap.dll) that the module loads when it hands out its first object: libcurl and
// the two dozen libraries it needs stay out of a start-up that sends nothing.
class transfer_library {
public:
    // Before the first object: libcurl's global state, the log object `main` hands out (with the
    // module's own section) and the settings every transfer made from then on uses.
    virtual void start(qel::kx::imain* main, const wchar_t* module_id, const transfer_settings& settings) = 0;
    // A new request object for `interface_name`, owned by the caller; false for another name.
    virtual bool make(void** out, const wchar_t* interface_name) = 0;
    // The module object goes: every running post_async transfer ends (its thread joined) and the
    // log object is let go while the log module is still loaded.
    virtual void stop() = 0;

protected:
    ~transfer_library() = default;
};

// The library's one exported function, by this name.
using transfer_library_entry = transfer_library* (*)();
inline constexpr char transfer_library_entry_name[] = "qel_transfer_library";
inline constexpr wchar_t transfer_library_file[] = L"libqel_transfers.so";

}  // namespace qel::curl

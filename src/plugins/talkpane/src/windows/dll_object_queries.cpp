// The module object's answer to other plug-ins' queries: the history panel's object and the
// "talkpane_interface" object, whose conversations are windows.
#include <cwchar>
#include <string>

#include "talkpane/dll_object.h"
#include "talkpane/msg_record_interface_impl.h"
#include "talkpane/talkpane_interface_impl.h"

namespace qel::talkpane {

namespace {

namespace names = kx::interface_names;

}  // namespace

bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    if (std::wcscmp(name, names::msg_record_interface) == 0) {
        // A new object per query, each with its own panel.
        *out = static_cast<msg_record_interface*>(new msg_record_interface_impl);
        return true;
    }
    if (std::wstring(name) != talkpane_interface::interface_name) return false;
    if (!interface_) interface_ = std::make_unique<talkpane_interface_impl>();
    *out = static_cast<talkpane_interface*>(interface_.get());
    return true;
}

}  // namespace qel::talkpane

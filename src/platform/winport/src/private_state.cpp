/*
 * Returns the app's state folder with a trailing slash, or an empty string without one.
 */
#include "winport/private_state.h"

#include "user_dirs.h"
#include "winport/utf8.h"

namespace winport {

std::wstring private_state_folder() {
    const auto folder = detail::app_state_folder();
    if (!folder) return L"";
    return detail::from_utf8(folder->string() + "/");
}

}  // namespace winport

/*
 * Returns the app's "temp" runtime folder with a trailing slash, or an empty string on failure.
 */
#include "winport/private_temp.h"

#include "user_dirs.h"
#include "winport/utf8.h"

namespace winport {

std::wstring private_temp_folder() {
    const auto folder = detail::app_runtime_folder("temp");
    if (!folder) return L"";
    return detail::from_utf8(folder->string() + "/");
}

}  // namespace winport

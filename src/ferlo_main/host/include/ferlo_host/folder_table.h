#pragma once

#include <cstddef>
#include <string>

namespace ferlo {

// The rules behind the main object's folder table.

// Profile strings are read like a 255-character buffer.
inline constexpr std::size_t profile_buffer = 255;

// The application root: the parent of the program folder (which ends with a separator).
std::wstring application_root(const std::wstring& program_folder);

enum class root_state { usable, missing, not_writable };

// Whether the folder exists (or can be made) and this user may write there.
root_state check_data_root(const std::wstring& folder);

// The data root: "root_data_path" of the program folder's tolv.ini when it is usable, else the
// Documents folder's "Mirvo9 Files/", else `app_root`. Ends with a separator.
std::wstring choose_data_root(const std::wstring& program_folder, const std::wstring& app_root);

// Tells the user that `data_root` can be neither made nor written.
void report_invalid_data_root(const std::wstring& data_root);

}  // namespace ferlo

#pragma once

#include <chrono>
#include <string>

namespace ferlo {

// Small system chores of the host's start-up and shutdown.

// Files (not folders) of `folder` whose last change lies more than `max_age` before now
// (winport::clock()); failures are ignored and sub-folders are not entered.
void delete_old_files(const std::wstring& folder,
                      std::chrono::seconds max_age = std::chrono::seconds(604800));

// Makes the desktop open "tolvapp:" links with tolv_ctrl from `program_folder`: a per-user
// desktop entry for x-scheme-handler/tolvapp, made default in the user's mimeapps.list. An
// existing entry is left as it is. Logs why it cannot when it cannot.
void regist_web_protocol(const std::wstring& program_folder);

// The Windows host makes sure a system service runs; the desktop has nothing to start.
void start_SENS_service();

}  // namespace ferlo

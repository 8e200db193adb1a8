#pragma once

#include <string>

#include "mirvo_update/update_state.h"

namespace mirvo_update {

// Starts the updated client (install folder + "Mirvo") by its path, no shell; logs the lines of a
// successful run's end.
bool start_client(const update_folders& folders);

// True for an http or https address: the only kind the failure box may open.
bool is_web_address(const std::wstring& url);

// Opens the installation page in the user's browser (xdg-open by its arguments) when it is a web
// address; logs the line of the failure box's OK.
bool open_download_page(const std::wstring& url);

}  // namespace mirvo_update

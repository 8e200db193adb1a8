#pragma once

#include <string>

#include "two_clients.h"

namespace two_clients {

// Opens the conversation of the group named `name` as a user does: the main window's contacts tab,
// its 群组 list, a double click on the group's row (named after the group). True once the
// conversation's input box is placed.
bool open_group_chat(client& who, const std::string& name);

}  // namespace two_clients

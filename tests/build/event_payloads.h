#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Scans of the checkout's sources (the product's and the tests', as a test hands events over as
// the host does) for a chat message or its send outcome handed across threads or modules as an
// integer: a cast of such an object (IChatMessage, ChatMessageImpl, IChatSendSuccess,
// IChatSendFailed and their Impl classes) into an integer of an event (intptr_t, uintptr_t,
// WPARAM, LPARAM), or of an integer back into such a pointer. The object travels as its event's
// payload object, owned by the event (chat_message.h, event_param.h). One line at a time: a cast
// broken over lines is not seen. Comments and string literals do not count.
namespace event_payloads {

// "file:line: cast" for each cast found.
std::vector<std::string> messages_in_integers(const std::filesystem::path& root);

}  // namespace event_payloads

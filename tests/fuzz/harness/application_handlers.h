#pragma once

// The application's side of the SDK target: a handler of each kind the SDK reports to (pushes,
// and the change events of the user, group, enterprise and friend modules), each taking its
// reports as the application takes the copies it is handed. Given all four sync handlers, the SDK
// enables every module, and so every change event.

namespace sdk_fuzz {

// Hands the handlers to the SDK's handler manager.
void install_application_handlers();

}  // namespace sdk_fuzz

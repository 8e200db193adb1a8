#pragma once

#include <string>
#include <vector>

// The host program's entry and the start-up steps its windows call.
namespace ferlo_main {

// Runs the whole life of the host: start-up, the login window, the UI loop and the shutdown.
// 0 after a normal end; non-zero when there is no display or the start-up was refused.
int run(std::vector<std::wstring> arguments);

// Every module listed in modules.xml is present and carries the host's own version.
bool check_modules_version();

}  // namespace ferlo_main

namespace ferlo {

// The end of the shutdown: stops the event bus, drops the global-data binding, releases every
// module object (plug-ins, components, the log component) and unloads the libraries with the
// process's loader. Nothing a module made may be touched after it.
void unload_modules();

// The login window's start-up: loads the components and registers them with the main object,
// all but the bridge and those listed after it, which load_later_components brings once the
// window is up (dll_manager::load_later_components, from the loop's next turn).
bool init_components();
void load_later_components();

// Set for unattended runs: the login window closes itself once it is shown.
inline constexpr const char* autoclose_variable = "MIRVO_AUTOCLOSE";

}  // namespace ferlo

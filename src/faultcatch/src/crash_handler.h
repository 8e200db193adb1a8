#pragma once

namespace faultcatch {

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGSYS on an alternate
// stack of the calling thread, so its stack overflow is caught too. `prepared()` must be filled.
void install_crash_handler();

}  // namespace faultcatch

#pragma once

#include <string>
#include <vector>

namespace crashsend {

// The folder where archives wait for a later start: the private temporary folder +
// "MirvoCrashRpt/" (the crash handler makes it with mode 0700). Empty without that folder.
std::string pending_folder();

// The full paths of the regular files ending in ".7z" in the pending folder, in name order; empty
// when there is no such folder. Needs neither the toolkit nor the transfer library, so the program
// can tell "nothing to send" before it loads them.
std::vector<std::string> pending_archives();

}  // namespace crashsend

#pragma once

#include <string>
#include <vector>

namespace crashsend {

// The folder where archives wait for a later start: the private state folder + "MirvoCrashRpt/"
// (the crash handler makes it with mode 0700). Not the temporary folder: that one goes at logout,
// with every report that could not be sent yet. Empty without the state folder.
std::string pending_folder();

// The full paths of the regular files ending in ".7z" in the pending folder, in name order; empty
// when there is no such folder. Needs neither the toolkit nor the transfer library, so the program
// can tell "nothing to send" before it loads them.
std::vector<std::string> pending_archives();

}  // namespace crashsend

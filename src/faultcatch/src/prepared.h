#pragma once

#include <string>
#include <vector>

namespace faultcatch {

// Everything the handler needs, made when the library is loaded; the handler only reads it.
struct prepared_state {
    std::string program_path;
    std::string pending_folder;  // ends with '/'
    std::string uploader_path;   // bin/crashsend beside this library, or a test's stand-in
    std::vector<std::string> environment;
    std::vector<char*> environment_pointers;  // into `environment`, ending with nullptr
};

// The state of this process; filled once at load, before the handlers are installed.
prepared_state& prepared();

}  // namespace faultcatch

#include <cstdio>
#include <string>
#include <winport/known_folders.h>
#include <winport/module.h>
#include <winport/utf8.h>

#include "crashsend/pending_archives.h"
#include "crashsend/work_library.h"

// The host starts this program at every start-up, and nearly always nothing waits to be sent. That
// is found out first; the toolkit and libcurl (a Qt program's whole start-up) come with the work
// library only when there is something to send or a report to make.
int main(int argc, char** argv) {
    const int count = argc - 1;
    const bool pending_mode = count < 3;
    if (pending_mode && crashsend::pending_archives().empty()) return 0;

    const std::wstring path = winport::program_folder() + winport::detail::from_utf8(crashsend::work_library);
    std::string error;
    const winport::ModuleHandle library = winport::load_module(path, &error);
    const auto run = library ? reinterpret_cast<crashsend::work_entry_fn>(
                                   winport::find_symbol(library, crashsend::work_entry, &error))
                             : nullptr;
    if (!run) {
        std::fprintf(stderr, "crashsend: cannot load %s: %s\n", winport::detail::to_utf8(path).c_str(),
                     error.c_str());
        return pending_mode ? 0 : -1;
    }
    // The library stays loaded: its objects live until the program ends.
    return run(count, argv + 1);
}

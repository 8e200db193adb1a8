// Runs the updater's folder set-up for the install folder given, as whichever user starts it, and
// prints "ok <data root>" or "refused".
//   updater_probe <install folder>
#include <cstdio>

#include "framework/text.h"
#include "mirvo_update/update_folders.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    mirvo_update::update_folders folders;
    if (!mirvo_update::init_path(qel::kx::utility::utf8_to_wide(argv[1]), folders)) {
        std::puts("refused");
        return 0;
    }
    std::printf("ok %s\n", qel::kx::utility::wide_to_utf8(folders.data_root).c_str());
    return 0;
}

#include "ferlo_host/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace ferlo {

namespace {

// The application object's end destroys fontconfig's configuration: freeing its every part is the
// largest step of that end, and nothing reads the configuration after it but the process's end.
// One more reference, held for the whole process, leaves its memory to the process's end; builds
// with sanitizers take none, so it is freed as before and their leak check still looks inside it.
void keep_for_the_process() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    FcConfigReference(nullptr);
#endif
}

}  // namespace

font_config_warm_up::font_config_warm_up() {
    try {
        reader_ = std::thread([] {
            FcInit();
            keep_for_the_process();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads it itself with its first text, as without this.
    }
}

font_config_warm_up::~font_config_warm_up() {
    wait();
}

void font_config_warm_up::wait() {
    if (reader_.joinable()) reader_.join();
}

}  // namespace ferlo

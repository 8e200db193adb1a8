#include "ferlo_host/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace ferlo {

font_config_warm_up::font_config_warm_up() {
    try {
        reader_ = std::thread([] { FcInit(); });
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

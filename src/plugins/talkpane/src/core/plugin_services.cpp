#include "talkpane/plugin_services.h"

namespace qel::talkpane {

plugin_services& services() {
    static plugin_services current;
    return current;
}

}  // namespace qel::talkpane

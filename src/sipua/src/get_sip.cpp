// The library's one export.
#include "sipua/sip_api_impl.h"

extern "C" sipua::if_sip_api* get_sip() {
    static sipua::sip_api_impl api;
    return &api;
}

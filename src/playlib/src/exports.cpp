// The library's two exports.
#include "playlib/play_factory_impl.h"
#include "playlib/vmsg_api_impl.h"

// The factory is built on the first call and shared by all callers, who must not delete it.
extern "C" __attribute__((visibility("default"))) sipua::play_factory* get_play_factory() {
    static playlib::play_factory_impl factory;
    return &factory;
}

extern "C" __attribute__((visibility("default"))) sipua::if_vmsg_api* get_vmsg_api() {
    static playlib::vmsg_api_impl vmsg;
    return &vmsg;
}

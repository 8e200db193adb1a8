// The exports of player.dll, over the play library of the install tree.
#include "interface/module_exports.h"
#include "player/dll_object.h"

extern "C" sipua::if_vmsg_api* get_vmsg_api();

namespace {

class module_object : public qel::player::dll_object {
public:
    module_object() : dll_object(get_vmsg_api) {}
};

}  // namespace

QEL_EXPORT_MODULE(module_object)

// The exports of setting.dll.
#include "interface/module_exports.h"
#include "setting/dll_object.h"

QEL_EXPORT_MODULE(qel::setting::dll_object)

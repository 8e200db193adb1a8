// The exports of picview.dll.
#include "interface/module_exports.h"
#include "picview/dll_object.h"

QEL_EXPORT_MODULE(qel::picview::dll_object)

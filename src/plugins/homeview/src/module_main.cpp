// The exports of homeview.dll.
#include "homeview/dll_object.h"
#include "interface/module_exports.h"

QEL_EXPORT_MODULE(qel::homeview::dll_object)

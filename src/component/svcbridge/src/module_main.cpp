// The exports of svcbridge.dll.
#include "interface/module_exports.h"
#include "svcbridge/dll_object.h"

QEL_EXPORT_MODULE(qel::pub::dll_object)

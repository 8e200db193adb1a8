// The exports of discovery.dll.
#include "discovery/dll_object.h"
#include "interface/module_exports.h"

QEL_EXPORT_MODULE(qel::discovery::dll_object)

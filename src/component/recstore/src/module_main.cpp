// The exports of recstore.dll.
#include "interface/module_exports.h"
#include "recstore/dll_object.h"

QEL_EXPORT_MODULE(recstore::dll_object)

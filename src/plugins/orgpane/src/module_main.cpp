// The exports of orgpane.dll.
#include "interface/module_exports.h"
#include "orgpane/dll_object.h"

QEL_EXPORT_MODULE(qel::orgpane::dll_object)

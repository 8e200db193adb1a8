// The exports of peoplepane.dll.
#include "interface/module_exports.h"
#include "peoplepane/dll_object.h"

QEL_EXPORT_MODULE(qel::peoplepane::dll_object)
